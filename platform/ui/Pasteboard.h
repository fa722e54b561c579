#pragma once
// The general pasteboard: one text or one picture that copy puts and paste
// takes, shared by the whole process. Main thread only.
#include "platform/ui/Image.h"

#include <string>

namespace platform {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    // "" when it holds no text.
    const std::string& string() const { return string_; }
    void setString(const std::string& text);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    bool hasStrings() const { return hasString_; }
    bool hasImages() const { return image_ != nullptr; }
    // Grows with every change.
    long changeCount() const { return changeCount_; }
    void clear();

private:
    Pasteboard() = default;
    std::string string_;
    bool hasString_ = false;
    ImagePtr image_;
    long changeCount_ = 0;
};

} // namespace platform
