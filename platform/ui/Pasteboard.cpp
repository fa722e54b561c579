#include "platform/ui/Pasteboard.h"

namespace platform {

Pasteboard& Pasteboard::generalPasteboard()
{
    static Pasteboard board;
    return board;
}

void Pasteboard::setString(const std::string& text)
{
    string_ = text;
    hasString_ = true;
    image_.reset();
    ++changeCount_;
}

void Pasteboard::setImage(ImagePtr image)
{
    image_ = std::move(image);
    string_.clear();
    hasString_ = false;
    ++changeCount_;
}

void Pasteboard::clear()
{
    string_.clear();
    hasString_ = false;
    image_.reset();
    ++changeCount_;
}

} // namespace platform
