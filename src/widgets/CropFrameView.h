#pragma once
// A picture fitted into the view with a crop rectangle over it that the user
// moves by dragging its inside and resizes by dragging its corners (never
// below 30 points a side); it gives back the part of the picture inside it.
// The rectangle lives in picture points; what is drawn and touched is the
// same rectangle in the shown, scaled picture's coordinates.
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace platform {
class ImageView;
}

namespace hs {

class CropFrameLayer;

class CropFrameView : public platform::View {
public:
    static constexpr double kHandleTolerance = 5;
    static constexpr double kMinimumSide = 30;
    // Room left around the fitted picture, on each axis.
    static constexpr double kFitMargin = 20;

    // What a touch drags. Touches away from the handles drag nothing.
    enum class MovePoint : int32_t { None, TopLeft, TopRight, BottomLeft, BottomRight, Move };

    explicit CropFrameView(const platform::Rect& frame);

    const platform::ImagePtr& image() const { return image_; }
    void setImage(platform::ImagePtr image);
    // In picture points.
    platform::Rect cropRect() const { return cropRect_; }
    void setCropRegionRect(const platform::Rect& rect);
    // The part of the picture inside the crop rectangle, cut from the stored
    // bitmap (its orientation flag ignored, then kept); nullptr without a picture.
    platform::ImagePtr getCroppedImage() const;

    // The rectangle in the shown picture's coordinates.
    platform::Rect translatedCropRect() const { return translatedCropRect_; }
    double scalingFactor() const { return scalingFactor_; }
    MovePoint movePoint() const { return movePoint_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<CropFrameLayer>& cropView() const { return cropView_; }

    void layoutSubviews() override;
    void touchesBegan(const platform::Touch& touch) override;
    void touchesMoved(const platform::Touch& touch) override;
    void touchesEnded(const platform::Touch& touch) override;
    void touchesCancelled(const platform::Touch& touch) override;

private:
    void fitImage();
    void applyShownRect(const platform::Rect& shown);

    std::shared_ptr<platform::ImageView> imageView_;
    platform::ImagePtr image_;
    std::shared_ptr<CropFrameLayer> cropView_;
    platform::Rect cropRect_;
    platform::Rect translatedCropRect_;
    double scalingFactor_ = 1;
    MovePoint movePoint_ = MovePoint::None;
    platform::Point lastMovePoint_;
    platform::Size fittedSize_;
};

} // namespace hs
