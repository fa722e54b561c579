/*
 * Builds a button with shared styling, leaving its frame and title to the caller.
 */
#include "core/ButtonHelper.h"

#include "platform/ui/Button.h"

namespace hs {

using namespace platform;

std::shared_ptr<Button> ButtonHelper::blueButton()
{
    auto button = std::make_shared<Button>(Rect());
    button->setTitleColor(Color::white());
    button->setTitleShadowColor(Color::black().withAlpha(0.2));
    // Each background is set only if its image is found, so a missing picture still yields a
    // working button.
    if (auto normal = Image::named("btn_blank_a"))
        button->setBackgroundImage(normal->stretchable(6, 0));
    if (auto pressed = Image::named("btn_blank_b"))
        button->setBackgroundImage(pressed->stretchable(6, 0), ControlState::Highlighted);
    return button;
}

} // namespace hs
