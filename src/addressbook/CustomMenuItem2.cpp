/*
 * Lays out two equal buttons, one above the other with a line between them, and turns a press into
 * an index for the delegate. The delegate is held weakly and locked for each press, so a press
 * after it has gone does nothing.
 */
#include "addressbook/CustomMenuItem2.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

std::shared_ptr<Button> editorMenuButton(const std::string& title, double y)
{
    // Each button takes half the menu's height, 88 / 2 = 44, so y is 0 for the upper and 44 for
    // the lower one.
    auto button = std::make_shared<Button>(Rect(0, y, CustomMenuItem2::kWidth, CustomMenuItem2::kHeight / 2));
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::white(), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(16));
    return button;
}

} // namespace

CustomMenuItem2::CustomMenuItem2() : View(Rect(0, 0, kWidth, kHeight))
{
    setBackgroundColor(Color(0.15, 0.15, 0.15, 0.92));
    layer().cornerRadius = 5;
    button1_ = editorMenuButton(kTemplateTitle, 0);
    button1_->addTarget(this, &CustomMenuItem2::pressButton1, ControlEvent::TouchUpInside);
    addSubview(button1_);
    // The line keeps 8 free on both sides: x 8 to 112 of 120.
    auto line = std::make_shared<View>(Rect(8, kHeight / 2, kWidth - 16, 1));
    line->setBackgroundColor(Color::gray());
    addSubview(line);
    button2_ = editorMenuButton(kDayTitle, kHeight / 2);
    button2_->addTarget(this, &CustomMenuItem2::pressButton2, ControlEvent::TouchUpInside);
    addSubview(button2_);
}

CustomMenuItem2::~CustomMenuItem2() = default;

void CustomMenuItem2::pressButton1()
{
    if (auto delegate = delegate_.lock())
        delegate->pressBtn(0);
}

void CustomMenuItem2::pressButton2()
{
    if (auto delegate = delegate_.lock())
        delegate->pressBtn(1);
}

} // namespace hs
