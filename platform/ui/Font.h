#pragma once
// A font by family name, point size and weight. The system font has an empty name.
#include <string>

namespace platform {

class Font {
public:
    Font() = default;
    Font(std::string name, double size, bool bold = false) : name_(std::move(name)), size_(size), bold_(bold)
    {
    }

    static Font systemFont(double size) { return Font("", size, false); }
    static Font boldSystemFont(double size) { return Font("", size, true); }
    // A named font; names ending in "-Bold" (or containing "Bold") are bold.
    static Font named(const std::string& name, double size);

    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    bool isSystem() const { return name_.empty(); }
    Font withSize(double size) const { return Font(name_, size, bold_); }
    // Height of one line of text.
    double lineHeight() const;

    bool operator==(const Font&) const = default;
    std::string toString() const;

private:
    std::string name_;
    double size_ = 17;
    bool bold_ = false;
};

} // namespace platform
