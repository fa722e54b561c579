#include "widgets/OffersBarButton.h"

#include "clients/activity/OffersBadgeCount.h"
#include "core/LoginerUtil.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <string>

namespace hs {

using namespace platform;

OffersBarButton::OffersBarButton()
    : Button(Rect(Screen::mainScreen().bounds().width() - 50, 0, 30, 30), ButtonType::Custom)
{
    const long long shown = OffersBadgeCount::shownCount();

    auto holder = std::make_shared<View>(Rect(20, 0, 16, 16));
    holder->setUserInteractionEnabled(false);
    redPoint_ = std::make_shared<ImageView>(Image::named(kRedPointImage));
    redPoint_->setFrame(Rect(0, 0, 15, 15));
    countLabel_ = std::make_shared<Label>(Rect(1, 3, 13, 10));
    countLabel_->setFont(Font::systemFont(9));
    countLabel_->setTextColor(Color::white());
    countLabel_->setBackgroundColor(Color::clear());
    countLabel_->setTextAlignment(TextAlignment::Center);
    countLabel_->setText(std::to_string(shown));
    redPoint_->addSubview(countLabel_);
    redPoint_->setHidden(shown < 1);
    holder->addSubview(redPoint_);

    setBackgroundImage(Image::named(kImage));
    setAccessibilityIdentifier("notices");
    addSubview(holder);
}

void OffersBarButton::placeIn(NavigationItem& item)
{
    if (!LoginerUtil::isHideForAppstores())
        item.setRightBarButtonItem(
            BarButtonItem::withCustomView(std::static_pointer_cast<View>(shared_from_this())));
}

} // namespace hs
