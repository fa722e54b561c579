/*
 * Chooses which picture an image view shows and keeps an animation moving without storing a frame
 * index. The picture due is worked out from the run loop's clock and the start time whenever it is
 * asked for, so a late or missed drawing can't put the sequence behind. A one-shot timer only
 * requests a redraw at the next boundary and then sets itself again.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace platform {

ImageView::ImageView()
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

// The base is initialised before the member, so the size is read before the image is moved away.
ImageView::ImageView(ImagePtr image)
    : View(Rect(Point{}, image ? image->size() : Size{})), image_(std::move(image))
{
    setUserInteractionEnabled(false);
}

ImagePtr ImageView::currentImage() const
{
    // A null frame, whether from a stopped or an empty animation, falls through to the still
    // images.
    if (ImagePtr frame = animationFrame())
        return frame;
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images)
{
    // The start time is kept, so a running animation goes on from the same elapsed time with the
    // new pictures.
    animationImages_ = std::move(images);
    scheduleNextFrame();
    setNeedsDisplay();
}

void ImageView::setAnimationDuration(double d)
{
    animationDuration_ = d;
    scheduleNextFrame();
    setNeedsDisplay();
}

void ImageView::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    animationStart_ = RunLoop::main().now();
    scheduleNextFrame();
    setNeedsDisplay();
}

void ImageView::stopAnimating()
{
    if (!animating_)
        return;
    animating_ = false;
    nextFrame_.invalidate();
    setNeedsDisplay();
}

double ImageView::frameDuration() const
{
    if (animationDuration_ <= 0 || animationImages_.empty())
        return kDefaultFrameDuration;
    return animationDuration_ / static_cast<double>(animationImages_.size());
}

namespace {

// A picture's turn that ends at a clock reading a rounding error below its
// boundary has ended: the timer fired for that boundary shows the next picture.
constexpr double kBoundarySlack = 1e-9;

} // namespace

ImagePtr ImageView::animationFrame() const
{
    if (!animating_ || animationImages_.empty())
        return nullptr;
    const double elapsed = std::max(0.0, RunLoop::main().now() - animationStart_);
    // Four pictures over 2 seconds show for 0.5 each; at 1.2 elapsed the quotient 2.4 floors to 2,
    // the third picture.
    const auto turn = static_cast<unsigned long long>(std::floor(elapsed / frameDuration() + kBoundarySlack));
    return animationImages_[turn % animationImages_.size()];
}

void ImageView::scheduleNextFrame()
{
    nextFrame_.invalidate();
    // Off screen, or showing one picture only, nothing changes on the clock.
    if (!animating_ || animationImages_.size() < 2 || !window())
        return;
    const double step = frameDuration();
    const double elapsed = std::max(0.0, RunLoop::main().now() - animationStart_);
    // The slack must match animationFrame(), or a timer firing a hair early would aim at the same
    // boundary again. At 1.2 elapsed with a step of 0.5 this gives 3, so the timer waits 0.3.
    const double turns = std::floor(elapsed / step + kBoundarySlack) + 1;
    nextFrame_ = Timer::scheduled(std::max(0.0, animationStart_ + turns * step - RunLoop::main().now()), false,
        [this] {
            setNeedsDisplay();
            scheduleNextFrame();
        });
}

void ImageView::didMoveToWindow()
{
    View::didMoveToWindow();
    // Entering a window starts the timer for an animation already running; leaving one cancels it.
    scheduleNextFrame();
}

std::string ImageView::imageName() const
{
    auto img = currentImage();
    return img ? img->name() : std::string();
}

Size ImageView::sizeThatFits(Size) const
{
    auto img = currentImage();
    return img ? img->size() : Size{};
}

std::string ImageView::describeProperties() const
{
    auto img = currentImage();
    return img ? "image=" + img->describe() : std::string();
}

} // namespace platform
