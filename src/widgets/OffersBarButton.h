#pragma once
// The offers button of the tab pages' navigation bars: a 30-point button with
// the offers picture and, at its top right, the red point with the offers
// count, hidden below 1. The page adds its own target.
#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class OffersBarButton {
public:
    static constexpr const char* kImage = "QQ图片20150615105927.png";
    static constexpr const char* kRedPointImage = "redpoint";

    std::shared_ptr<platform::Button> button;
    std::shared_ptr<platform::ImageView> redPoint;
    std::shared_ptr<platform::Label> countLabel;

    // The button at x `left` showing `count`.
    static OffersBarButton make(long long count, double left = 0);
};

} // namespace hs
