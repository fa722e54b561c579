/*
 * Remembers a thumbnail's picture so that the thumbnail can be blanked with liftThumbnail and
 * filled again with landThumbnail.
 */
#include "widgets/VistaPhoto.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewSnapshot.h"

namespace hs {

using namespace platform;

void VistaPhoto::setSrcImageView(std::shared_ptr<ImageView> view)
{
    srcImageView_ = std::move(view);
    placeholder_ = nullptr;
    capture_ = nullptr;
    if (srcImageView_)
        keep(*srcImageView_);
}

void VistaPhoto::keep(const ImageView& view)
{
    placeholder_ = view.image();
    // A snapshot is taken only of a view that clips its content; otherwise any earlier capture is
    // dropped.
    capture_ = view.clipsToBounds() ? ViewSnapshot::snapshot(view, Screen::mainScreen().scale(), true) : nullptr;
}

void VistaPhoto::liftThumbnail()
{
    if (!srcImageView_)
        return;
    // A picture that changed since the last keep is stored before the view is blanked. On a second
    // lift the image is already null, so the stored one survives.
    if (srcImageView_->image() && srcImageView_->image() != placeholder_)
        keep(*srcImageView_);
    srcImageView_->setImage(nullptr);
}

void VistaPhoto::landThumbnail()
{
    // Lifted, the thumbnail shows nothing unless its own picture came meanwhile.
    if (srcImageView_ && !srcImageView_->image())
        srcImageView_->setImage(placeholder_);
}

} // namespace hs
