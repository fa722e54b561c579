#pragma once
// The picker's square crop editor: the picture fills a square the width of the
// view (aspect fill) and the person drags it under the square; the parts
// outside the square are dimmed. cropRect() is the square's part of the
// picture, in the picture's points.
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class ImageView;
class PanGestureRecognizer;

class ImageCropView : public View {
public:
    ImageCropView(const Rect& frame, ImagePtr image);

    Rect cropRect() const;
    Rect squareFrame() const;
    // Moves the picture by a distance in points (kept covering the square).
    void movePicture(Point delta);
    const ImagePtr& image() const { return image_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

private:
    void place();
    ImagePtr image_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    double scale_ = 1;
    Point offset_; // the picture's top-left relative to the square's
    Point panStart_;
};

} // namespace platform
