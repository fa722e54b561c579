#pragma once
// The offers button that the tab pages carry as their navigation bar's right
// item: the offers picture with a red point and the count of unread offers
// (OffersBadgeCount), the point hidden below 1. In review mode the bar gets no
// right item.
#include "platform/ui/Button.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
class ViewController;
} // namespace platform

namespace hs {

class OffersBarButton {
public:
    static constexpr const char* kImage = "QQ图片20150615105927.png";
    static constexpr const char* kRedPointImage = "redpoint";
    static constexpr const char* kAccessibilityId = "offers";

    // Builds the button with the count shown now; the screen adds its target.
    OffersBarButton();
    // Makes the button `screen`'s right bar item unless in review mode.
    void installIn(platform::ViewController& screen) const;

    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<platform::ImageView>& redPoint() const { return point_; }
    const std::shared_ptr<platform::Label>& countLabel() const { return label_; }

private:
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::ImageView> point_;
    std::shared_ptr<platform::Label> label_;
};

} // namespace hs
