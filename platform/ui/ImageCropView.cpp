/*
 * Keeps a picture under a fixed square by means of two values: a scale set once in the constructor
 * and an offset that dragging changes. Each pan step goes through movePicture, which limits the
 * offset so that the picture still covers the square, and then through place, which turns scale
 * and offset into the image view's frame. cropRect runs the same mapping backwards.
 */
#include "platform/ui/ImageCropView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <algorithm>

namespace platform {

ImageCropView::ImageCropView(const Rect& frame, ImagePtr image) : View(frame), image_(std::move(image))
{
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
    imageView_ = std::make_shared<ImageView>(Rect());
    imageView_->setImage(image_);
    imageView_->setContentMode(ContentMode::ScaleToFill);
    addSubview(imageView_);
    Rect sq = squareFrame();
    for (Rect dim :
        {Rect(0, 0, frame.width(), sq.y()), Rect(0, sq.maxY(), frame.width(), frame.height() - sq.maxY())}) {
        auto shade = std::make_shared<View>(dim);
        shade->setBackgroundColor(Color(0, 0, 0, 0.6));
        shade->setUserInteractionEnabled(false);
        addSubview(shade);
    }
    auto border = std::make_shared<View>(sq);
    border->setBackgroundColor(Color::clear());
    border->layer().borderWidth = 1;
    border->layer().borderColor = Color(1, 1, 1, 0.9);
    border->setUserInteractionEnabled(false);
    addSubview(border);

    Size s = image_ ? image_->size() : Size();
    if (s.width > 0 && s.height > 0) {
        // The larger ratio covers the square on both axes: a 640 × 480 picture in a 320 square
        // takes max(0.5, 0.667), is shown 426.7 × 320 and starts centred at x -53.3.
        scale_ = std::max(sq.width() / s.width, sq.height() / s.height);
        offset_ = Point((sq.width() - s.width * scale_) / 2, (sq.height() - s.height * scale_) / 2);
    }
    pan_ = std::make_shared<PanGestureRecognizer>();
    pan_->addAction([this](GestureRecognizer& g) {
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        if (pan.state() == GestureRecognizerState::Began)
            panStart_ = offset_;
        Point t = pan.translationInView(this);
        // The translation counts from the start of the drag, so each step begins again at
        // panStart_; adding it to the last offset would count earlier movement twice.
        offset_ = panStart_;
        movePicture(t);
        if (pan.state() == GestureRecognizerState::Ended || pan.state() == GestureRecognizerState::Cancelled)
            panStart_ = offset_;
    });
    addTouchInterceptor(pan_);
    place();
}

Rect ImageCropView::squareFrame() const
{
    Rect b = bounds();
    double side = std::min(b.width(), b.height());
    return Rect((b.width() - side) / 2, (b.height() - side) / 2, side, side);
}

void ImageCropView::movePicture(Point delta)
{
    Size s = image_ ? image_->size() : Size();
    Rect sq = squareFrame();
    double minX = sq.width() - s.width * scale_, minY = sq.height() - s.height * scale_;
    // The min with zero keeps std::clamp's lower bound from passing its upper one, as it would
    // without a picture, when minX is the whole side.
    offset_.x = std::clamp(offset_.x + delta.x, std::min(0.0, minX), 0.0);
    offset_.y = std::clamp(offset_.y + delta.y, std::min(0.0, minY), 0.0);
    place();
}

void ImageCropView::place()
{
    Size s = image_ ? image_->size() : Size();
    Rect sq = squareFrame();
    imageView_->setFrame(Rect(sq.x() + offset_.x, sq.y() + offset_.y, s.width * scale_, s.height * scale_));
}

Rect ImageCropView::cropRect() const
{
    Rect sq = squareFrame();
    // A picture in a square with no side has scale 0, which must not reach the divisions.
    if (scale_ <= 0)
        return Rect();
    return Rect(-offset_.x / scale_, -offset_.y / scale_, sq.width() / scale_, sq.height() / scale_);
}

} // namespace platform
