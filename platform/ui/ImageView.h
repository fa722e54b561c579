#pragma once
// A view that shows an image (or the highlighted image while highlighted), or
// the pictures of its animation in turn while that runs. Image views do not
// take touches by default.
#include "platform/foundation/RunLoop.h"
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

    // An animation shows its pictures in turn, each for the animation's duration
    // divided among them (kDefaultFrameDuration each when the duration is 0), on
    // the run loop's clock, round and round until stopAnimating(); the image
    // shows again after it. While it runs in a window a timer asks for a new
    // drawing at each change of picture; nothing runs otherwise.
    static constexpr double kDefaultFrameDuration = 1.0 / 30;
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // How long each picture of the animation shows.
    double frameDuration() const;

    Size sizeThatFits(Size size) const override;
    std::string describeProperties() const override;
    void didMoveToWindow() override;

private:
    // The picture of the running animation now; none when it is not running.
    ImagePtr animationFrame() const;
    // Asks for a drawing when the next picture is due, while the animation runs in a window.
    void scheduleNextFrame();

    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
    double animationStart_ = 0; // on the run loop's clock
    TimerHandle nextFrame_;
};

} // namespace platform
