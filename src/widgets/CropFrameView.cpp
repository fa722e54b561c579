/*
 * Fits a picture into the view and keeps one crop rectangle in two coordinate systems tied
 * together by scalingFactor_. fitImage works out the factor, then setCropRegionRect divides the
 * picture rectangle by it to get what the overlay draws. Touches go the other way: touchesBegan
 * picks what is dragged, touchesMoved edits the shown rectangle, and applyShownRect multiplies it
 * back into picture points. getCroppedImage reads the picture rectangle, so the size on screen
 * does not set the resolution of the result. The factor has to be current before either conversion
 * runs.
 */
#include "widgets/CropFrameView.h"

#include "widgets/CropFrameLayer.h"

#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace hs {

using namespace platform;

CropFrameView::CropFrameView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::darkGray());
    imageView_ = std::make_shared<ImageView>(bounds());
    addSubview(imageView_);
    cropView_ = std::make_shared<CropFrameLayer>(imageView_->bounds());
    cropView_->setBackgroundColor(Color::clear());
    addSubview(cropView_);
    setAutoresizesSubviews(true);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Only stored here: the shown rectangle is first worked out by setCropRegionRect, which
    // fitImage calls.
    cropRect_ = Rect(10, 10, 100, 100);
}

void CropFrameView::setImage(ImagePtr image)
{
    image_ = std::move(image);
    imageView_->setImage(image_);
    fitImage();
}

// Compares with the size of the last completed fit, so layout passes that leave the size alone do
// no work.
void CropFrameView::layoutSubviews()
{
    // A new frame refits the picture.
    if (image_ && !(bounds().size == fittedSize_))
        fitImage();
}

void CropFrameView::fitImage()
{
    if (!image_)
        return;
    const Size size = image_->size();
    const auto w = static_cast<float>(size.width);
    const auto h = static_cast<float>(size.height);
    const auto bw = static_cast<float>(bounds().width() - kFitMargin);
    const auto bh = static_cast<float>(bounds().height() - kFitMargin);
    // A zero or negative side would give a useless factor. Leaving before fittedSize_ is set lets
    // a later layout pass try again.
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return;
    fittedSize_ = bounds().size;
    // The larger ratio makes both sides fit: a 600x300 picture in a 320x320 view has 300x300 to
    // fill, ratios 2 and 1, so factor 2 and a shown size of 300x150. A factor below 1 enlarges a
    // small picture.
    const float factor = std::max(w / bw, h / bh);
    scalingFactor_ = factor;
    imageView_->setBounds(Rect(0, 0, w / factor, h / factor));
    imageView_->setCenter({bounds().midX(), bounds().midY()});
    auto& layer = imageView_->layer();
    layer.shadowColor = Color::black();
    layer.shadowOffset = {3, 3};
    layer.shadowOpacity = 0.6;
    layer.shadowRadius = 1;
    // The overlay covers the picture exactly, so touch points measured in the picture view also
    // hold in the overlay.
    cropView_->setBounds(imageView_->bounds());
    cropView_->setFrame(imageView_->frame());
    // The shown rectangle follows the new factor.
    setCropRegionRect(cropRect_);
    cropView_->setNeedsDisplay();
}

// Takes picture points: with factor 2, (80, 170, 180, 180) is drawn at (40, 85, 90, 90). Nothing
// is clamped here; getCroppedImage cuts the rectangle to the bitmap.
void CropFrameView::setCropRegionRect(const Rect& rect)
{
    cropRect_ = rect;
    const double f = scalingFactor_;
    translatedCropRect_ = Rect(rect.x() / f, rect.y() / f, rect.width() / f, rect.height() / f);
    cropView_->setCropRegionRect(translatedCropRect_);
}

// The inverse of the division in setCropRegionRect, and routed through it so that both rectangles
// and the overlay change together.
void CropFrameView::applyShownRect(const Rect& shown)
{
    cropView_->setNeedsDisplay();
    const double f = scalingFactor_;
    setCropRegionRect(Rect(shown.x() * f, shown.y() * f, shown.width() * f, shown.height() * f));
}

// A corner counts when both axes are within the tolerance. For a shown rectangle (40, 85, 90, 90),
// a touch at (43, 88) takes the top left corner, while (43, 120) takes nothing: it is near the
// left edge, so the inside test is not reached.
void CropFrameView::touchesBegan(const Touch& touch)
{
    const Point p = touch.locationIn(imageView_.get());
    const Rect picture = imageView_->bounds();
    const Rect t = translatedCropRect_;
    movePoint_ = MovePoint::None;
    if (picture.contains(p))
        lastMovePoint_ = p;
    const auto near = [](double a, double b) { return std::abs(a - b) <= kHandleTolerance; };
    const bool top = near(p.y, t.y());
    const bool bottom = near(p.y, t.y() + t.height());
    if (near(p.x, t.x())) {
        if (top)
            movePoint_ = MovePoint::TopLeft;
        else if (bottom)
            movePoint_ = MovePoint::BottomLeft;
    } else if (near(p.x, t.x() + t.width())) {
        if (top)
            movePoint_ = MovePoint::TopRight;
        else if (bottom)
            movePoint_ = MovePoint::BottomRight;
    } else if (p.x > t.x() && p.x < t.x() + t.width() && p.y > t.y() && p.y < t.y() + t.height()) {
        movePoint_ = MovePoint::Move;
    }
}

void CropFrameView::touchesMoved(const Touch& touch)
{
    const Point p = touch.locationIn(imageView_.get());
    // A finger outside the picture drags nothing.
    if (!imageView_->bounds().contains(p))
        return;
    Rect t = translatedCropRect_;
    const double right = t.x() + t.width();
    const double bottom = t.y() + t.height();
    switch (movePoint_) {
    case MovePoint::None:
        return;
    case MovePoint::TopLeft:
        // Drops the whole step if either side would shrink to the minimum. With the right edge at
        // 130, x = 100 is refused and x = 99 leaves a width of 31.
        if (p.x + kMinimumSide >= right || p.y + kMinimumSide >= bottom)
            return;
        // The size grows by what the origin gives up, which pins the opposite corner.
        t = Rect(p.x, p.y, t.width() + (t.x() - p.x), t.height() + (t.y() - p.y));
        break;
    case MovePoint::TopRight:
        if (p.x - t.x() <= kMinimumSide || p.y + kMinimumSide >= bottom)
            return;
        t = Rect(t.x(), p.y, p.x - t.x(), t.height() + (t.y() - p.y));
        break;
    case MovePoint::BottomLeft:
        if (p.x + kMinimumSide >= right || p.y - t.y() <= kMinimumSide)
            return;
        t = Rect(p.x, t.y(), t.width() + (t.x() - p.x), p.y - t.y());
        break;
    case MovePoint::BottomRight:
        if (p.x - t.x() <= kMinimumSide || p.y - t.y() <= kMinimumSide)
            return;
        t = Rect(t.x(), t.y(), p.x - t.x(), p.y - t.y());
        break;
    case MovePoint::Move: {
        // Last minus current, so subtracting it follows the finger: from 50 to 60 gives -10 and
        // moves the rectangle 10 to the right.
        const double dx = static_cast<float>(lastMovePoint_.x - p.x);
        const double dy = static_cast<float>(lastMovePoint_.y - p.y);
        const Size overlay = cropView_->bounds().size;
        // It moves only while it stays strictly inside the overlay; the last
        // touch position follows the finger either way.
        if (t.x() - dx > 0 && right - dx < overlay.width && t.y() - dy > 0 && bottom - dy < overlay.height)
            t = Rect(t.x() - dx, t.y() - dy, t.width(), t.height());
        lastMovePoint_ = p;
        break;
    }
    }
    applyShownRect(t);
}

void CropFrameView::touchesEnded(const Touch&)
{
    movePoint_ = MovePoint::None;
}

void CropFrameView::touchesCancelled(const Touch&)
{
    movePoint_ = MovePoint::None;
}

// Converts picture points to bitmap pixels through the image's scale, then copies that block into
// a new image.
ImagePtr CropFrameView::getCroppedImage() const
{
    if (!image_ || !image_->hasPixels())
        return nullptr;
    const double s = image_->scale();
    const Rect r = cropRect_;
    // Whole pixels covering the rectangle, cut to the stored bitmap.
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x() * s)));
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y() * s)));
    // The far edge rounds up as the near one rounds down: at scale 2, x 10.3 and width 20 give
    // pixels 20 to 61, 41 in all.
    const int x1 = std::min(image_->pixelWidth(), static_cast<int>(std::ceil((r.x() + r.width()) * s)));
    const int y1 = std::min(image_->pixelHeight(), static_cast<int>(std::ceil((r.y() + r.height()) * s)));
    // Nothing is left when the rectangle lies wholly outside the bitmap; the size arithmetic below
    // needs positive sides.
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    const auto& source = image_->rgba();
    const int width = x1 - x0;
    const int height = y1 - y0;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    // Copied row by row because the source rows are as wide as the whole bitmap. With 100 pixels a
    // row, x0 = 20 and y0 = 5 start at byte (5 * 100 + 20) * 4 = 2080.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * width * 4],
            &source[(static_cast<size_t>(y0 + y) * image_->pixelWidth() + x0) * 4],
            static_cast<size_t>(width) * 4);
    auto cut = Image::fromPixels(width, height, std::move(rgba), s);
    return cut ? cut->withOrientation(image_->orientation()) : nullptr;
}

} // namespace hs
