/*
 * Creates a new button on each call with the forms' shared look already applied. Nothing is kept
 * here, so the caller owns the result and has to place it in a view and attach its action.
 */
#include "widgets/FormButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

std::shared_ptr<Button> FormButton::make(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::black(), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(14));
    button->setBackgroundColor(Color::white());
    button->layer().cornerRadius = 5;
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = Color::lightGray();
    return button;
}

} // namespace hs
