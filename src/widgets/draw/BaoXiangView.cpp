/*
 * Sets up the image view entirely at construction; the picture keeps its proportions while filling
 * the frame.
 */
#include "widgets/draw/BaoXiangView.h"

#include "platform/ui/Image.h"

namespace hs {

BaoXiangView::BaoXiangView(const platform::Rect& frame) : ImageView(frame)
{
    setImage(platform::Image::named(kImageName));
    setContentMode(platform::ContentMode::ScaleAspectFill);
    setUserInteractionEnabled(true);
    setAccessibilityIdentifier(kIdentifier);
}

} // namespace hs
