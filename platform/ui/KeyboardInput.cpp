/*
 * Passes view reloads to the shared keyboard and stores an input method's composition.
 */
#include "platform/ui/KeyboardInput.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>

namespace platform {

void KeyboardInput::reloadInputViews()
{
    Keyboard::sharedKeyboard().reloadInputViews(this);
}

void KeyboardInput::setMarkedText(const std::string& text, std::size_t caret)
{
    if (text == markedText_ && caret == markedCaret_)
        return;
    markedText_ = text;
    // Counted in UTF-16 units: a caret of 9 in "abc" becomes 3.
    markedCaret_ = std::min(caret, Utf16::length(text));
    markedTextDidChange();
}

} // namespace platform
