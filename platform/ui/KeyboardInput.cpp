#include "platform/ui/KeyboardInput.h"

#include "platform/ui/Keyboard.h"

namespace platform {

void KeyboardInput::reloadInputViews()
{
    Keyboard::sharedKeyboard().reloadInputViews(this);
}

} // namespace platform
