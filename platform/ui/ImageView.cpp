#include "platform/ui/ImageView.h"

namespace platform {

ImageView::ImageView()
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image)
    : View(Rect(Point{}, image ? image->size() : Size{})), image_(std::move(image))
{
    setUserInteractionEnabled(false);
}

ImagePtr ImageView::currentImage() const
{
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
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
