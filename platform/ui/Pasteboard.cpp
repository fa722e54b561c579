#include "platform/ui/Pasteboard.h"

namespace platform {

Pasteboard& Pasteboard::generalPasteboard()
{
    static Pasteboard& board = *new Pasteboard;
    return board;
}

void Pasteboard::connectDesktop(Desktop desktop)
{
    desktop_ = std::move(desktop);
    desktopSeen_.reset();
    if (!desktop_.take)
        return;
    // A text the desktop holds was copied last (maybe before the program
    // started): paste takes it. Else a text copied here goes to the desktop.
    readDesktop();
    if (!desktopSeen_ && hasString_ && desktop_.put) {
        desktop_.put(string_);
        desktopSeen_ = string_;
    }
}

void Pasteboard::readDesktop() const
{
    if (!desktop_.take)
        return;
    std::optional<std::string> now = desktop_.take();
    if (now == desktopSeen_)
        return;
    desktopSeen_ = now;
    if (!now)
        return;
    string_ = *now;
    hasString_ = true;
    image_.reset();
    ++changeCount_;
}

const std::string& Pasteboard::string() const
{
    readDesktop();
    return string_;
}

const ImagePtr& Pasteboard::image() const
{
    readDesktop();
    return image_;
}

bool Pasteboard::hasStrings() const
{
    readDesktop();
    return hasString_;
}

long Pasteboard::changeCount() const
{
    readDesktop();
    return changeCount_;
}

void Pasteboard::setString(const std::string& text)
{
    string_ = text;
    hasString_ = true;
    image_.reset();
    ++changeCount_;
    if (desktop_.put) {
        desktop_.put(text);
        desktopSeen_ = text;
    }
}

void Pasteboard::setImage(ImagePtr image)
{
    // The desktop's clipboard takes text only: a picture copied here stays
    // here until the desktop's text changes.
    readDesktop();
    image_ = std::move(image);
    string_.clear();
    hasString_ = false;
    ++changeCount_;
}

void Pasteboard::clear()
{
    readDesktop();
    string_.clear();
    hasString_ = false;
    image_.reset();
    ++changeCount_;
}

} // namespace platform
