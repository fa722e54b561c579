/*
 * Builds a button whose image and title share its whole area, by letting the base class lay out
 * first and then replacing both frames.
 */
#include "resources/CAppButton.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

CAppButton::CAppButton(ButtonType type) : Button(type) { }

std::shared_ptr<CAppButton> CAppButton::BtnWithType(ButtonType type)
{
    auto button = std::make_shared<CAppButton>(type);
    button->setBackgroundColor(Color::clear());
    button->setTitleColor(Color::black(), ControlState::Normal);
    button->titleLabel()->setTextAlignment(TextAlignment::Center);
    button->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Center);
    return button;
}

void CAppButton::layoutSubviews()
{
    Button::layoutSubviews();
    // Set after the base layout, so that these frames are the ones that last.
    imageView()->setFrame(bounds());
    titleLabel()->setFrame(bounds());
}

} // namespace hs
