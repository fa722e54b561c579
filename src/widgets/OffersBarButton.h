#pragma once
// The offers button that tab pages put on the right of their navigation bar: a
// 30-point envelope with a red point and the count of offers left unread
// (`OffersBadgeCount`, the activities tab's count); no red point at 0. The page
// adds its own target.
#include "platform/ui/Button.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
class NavigationItem;
} // namespace platform

namespace hs {

class OffersBarButton : public platform::Button {
public:
    static constexpr const char* kImage = "QQ图片20150615105927.png";
    static constexpr const char* kRedPointImage = "redpoint";

    OffersBarButton();

    // The right item of `item`, except in review mode, where the page has none.
    void placeIn(platform::NavigationItem& item);

    const std::shared_ptr<platform::ImageView>& redPoint() const { return redPoint_; }
    const std::shared_ptr<platform::Label>& countLabel() const { return countLabel_; }

private:
    std::shared_ptr<platform::ImageView> redPoint_;
    std::shared_ptr<platform::Label> countLabel_;
};

} // namespace hs
