#include "widgets/VistaPhoto.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewSnapshot.h"

namespace hs {

using namespace platform;

void VistaPhoto::setSrcImageView(std::shared_ptr<ImageView> view)
{
    srcImageView_ = std::move(view);
    placeholder_ = srcImageView_ ? srcImageView_->image() : nullptr;
    capture_ = nullptr;
    if (srcImageView_ && srcImageView_->clipsToBounds())
        capture_ = ViewSnapshot::snapshot(*srcImageView_, Screen::mainScreen().scale(), true);
}

} // namespace hs
