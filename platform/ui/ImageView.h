#pragma once
// A view that shows an image (or the highlighted image while highlighted).
// Image views do not take touches by default.
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <vector>

namespace platform {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the image.
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image)
    {
        image_ = std::move(image);
        setNeedsDisplay();
    }
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // What is shown now.
    ImagePtr currentImage() const;
    // Name of the current image, "" when none.
    std::string imageName() const;

    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;
    std::string describeProperties() const override;

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
};

} // namespace platform
