/*
 * Builds a picture button with a count badge and hands it to a screen's navigation bar. The count
 * is read once, in the constructor, and nothing here refreshes it, so a later change needs the
 * label and point updated through the accessors or a new object.
 */
#include "widgets/OffersBarButton.h"

#include "clients/activity/OffersBadgeCount.h"
#include "core/LoginerUtil.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace hs {

using namespace platform;

OffersBarButton::OffersBarButton()
{
    const double width = Screen::mainScreen().bounds().width();
    button_ = std::make_shared<Button>(Rect(width - 50, 0, 30, 30), ButtonType::Custom);
    button_->setBackgroundImage(Image::named(kImage), ControlState::Normal);
    button_->setAccessibilityIdentifier(kAccessibilityId);
    auto holder = std::make_shared<View>(Rect(20, 0, 16, 16));
    // The badge lies on top of the button, so it has to let touches fall through to it.
    holder->setUserInteractionEnabled(false);
    point_ = std::make_shared<ImageView>(Rect(0, 0, 15, 15));
    point_->setImage(Image::named(kRedPointImage));
    label_ = std::make_shared<Label>(Rect(1, 3, 13, 10));
    label_->setFont(Font::systemFont(9));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setBackgroundColor(Color::clear());
    const long long count = OffersBadgeCount::shownCount();
    label_->setText(std::to_string(count));
    // The label sits inside the point and hides with it: a count of 0 is still written as "0" but
    // not seen.
    point_->setHidden(count < 1);
    point_->addSubview(label_);
    holder->addSubview(point_);
    button_->addSubview(holder);
}

void OffersBarButton::installIn(ViewController& screen) const
{
    // Passing null also clears a right item set earlier.
    if (LoginerUtil::isHideForAppstores())
        screen.navigationItem().setRightBarButtonItem(nullptr);
    else
        screen.navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(button_));
}

} // namespace hs
