#pragma once
// The overlay of the crop frame view: everything outside the crop rectangle
// dimmed, a dotted outline just outside it, and a corner mark on each corner.
// Built from ordinary views; the dimming and outline follow the rectangle at
// the next drawing (layout) pass after setNeedsDisplay, the corner marks at once.
#include "platform/ui/View.h"

#include <array>
#include <memory>

namespace platform {
class ImageView;
}

namespace hs {

class CropFrameLayer : public platform::View {
public:
    static constexpr double kDimAlpha = 0.7;
    static constexpr double kLineWidth = 3;
    static constexpr double kDotSpacing = 6;

    explicit CropFrameLayer(const platform::Rect& frame);

    platform::Rect cropRect() const { return cropRect_; }
    // Keeps the rectangle (own coordinates) and centres the corner marks on its corners.
    void setCropRegionRect(const platform::Rect& rect);

    const std::shared_ptr<platform::ImageView>& leftTopCorner() const { return leftTopCorner_; }
    const std::shared_ptr<platform::ImageView>& leftBottomCorner() const { return leftBottomCorner_; }
    const std::shared_ptr<platform::ImageView>& rightTopCorner() const { return rightTopCorner_; }
    const std::shared_ptr<platform::ImageView>& rightBottomCorner() const { return rightBottomCorner_; }
    // The rectangle the dimming was last drawn around.
    platform::Rect drawnRect() const { return drawnRect_; }

    void setNeedsDisplay() override;
    void layoutSubviews() override;

private:
    platform::Rect cropRect_;
    platform::Rect drawnRect_;
    std::shared_ptr<platform::ImageView> leftTopCorner_;
    std::shared_ptr<platform::ImageView> leftBottomCorner_;
    std::shared_ptr<platform::ImageView> rightTopCorner_;
    std::shared_ptr<platform::ImageView> rightBottomCorner_;
    // Above, left, below, right of the rectangle.
    std::array<platform::View::Ptr, 4> dims_;
    // The outer halves of the dotted outline: top, left, bottom, right.
    std::array<std::shared_ptr<platform::ImageView>, 4> outline_;
};

} // namespace hs
