/*
 * Lays out four controls from left to right, each placed from the right edge of the one before.
 * Positions come from the constants, not from the frame given to the constructor. createUI runs
 * once from there; calling it again would add a second set of controls over the first.
 */
#include "addressbook/QLNLasonView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextField.h"

namespace hs {

using namespace platform;

QLNLasonView::QLNLasonView(const Rect& frame) : View(frame)
{
    createUI();
}

QLNLasonView::~QLNLasonView() = default;

void QLNLasonView::createUI()
{
    auto period = std::make_shared<Button>(Rect(0, 0, kFieldWidth, kHeight), ButtonType::Custom);
    period->setBackgroundColor(Color::redColor());
    period->setAccessibilityIdentifier("lesson-period");
    period->addTarget(this, &QLNLasonView::btnClick, ControlEvent::TouchUpInside);
    // The view must take the button before createUI ends: timeBtn_ is weak and would expire with
    // the local pointer.
    addSubview(period);
    timeBtn_ = period;

    beginTime_ = std::make_shared<TextField>(Rect(period->frame().maxX() + kGap, 0, kFieldWidth, kHeight));
    beginTime_->setBackgroundColor(Color::redColor());
    beginTime_->setAccessibilityIdentifier("lesson-begin");
    addSubview(beginTime_);

    endTime_ = std::make_shared<TextField>(Rect(beginTime_->frame().maxX() + kGap, 0, kFieldWidth, kHeight));
    endTime_->setBackgroundColor(Color::redColor());
    endTime_->setAccessibilityIdentifier("lesson-end");
    addSubview(endTime_);

    // The widths add up to x 255 (three fields of 80, three gaps of 5); y 10 centres the 20-point
    // button in the height of 40.
    cancelBtn_ = std::make_shared<Button>(
        Rect(endTime_->frame().maxX() + kGap, 10, kCancelSide, kCancelSide), ButtonType::Custom);
    cancelBtn_->setBackgroundColor(Color::redColor());
    cancelBtn_->setAccessibilityIdentifier("lesson-cancel");
    cancelBtn_->addTarget(this, &QLNLasonView::cancleBtn, ControlEvent::TouchUpInside);
    addSubview(cancelBtn_);
}

void QLNLasonView::btnClick() { }

void QLNLasonView::cancleBtn() { }

} // namespace hs
