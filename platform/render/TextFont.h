#pragma once
// A font by name and point size. Every name maps onto the CJK face the project
// ships with (so layout is the same on every machine); a name that holds "Bold"
// asks for the bold weight. Characters the face lacks (emoji) fall back through
// fontconfig.
#include <string>

namespace platform {

class TextFont {
public:
    // Line metrics in points. `descender` is negative (below the baseline), as
    // the platform's fonts report it.
    struct Metrics {
        double ascender = 0;
        double descender = 0;
        double leading = 0;
        double lineHeight = 0; // ascender - descender + leading
    };

    TextFont() = default;
    TextFont(std::string name, double pointSize);

    static TextFont systemFont(double pointSize);
    static TextFont boldSystemFont(double pointSize);
    static TextFont named(const std::string& name, double pointSize) { return TextFont(name, pointSize); }

    // The name asked for; "" is the system font.
    const std::string& name() const { return name_; }
    double pointSize() const { return pointSize_; }
    bool isBold() const { return bold_; }
    TextFont withSize(double pointSize) const;
    TextFont bold() const;

    Metrics metrics() const;

    bool operator==(const TextFont&) const = default;

private:
    std::string name_;
    double pointSize_ = 12;
    bool bold_ = false;
};

} // namespace platform
