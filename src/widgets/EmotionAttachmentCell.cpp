/*
 * Finds the picture of an emoji attachment on demand: the size, image and draw calls all go
 * through loadImage(), so whichever comes first fetches it and the later ones reuse it.
 */
#include "widgets/EmotionAttachmentCell.h"

#include "platform/foundation/Log.h"

namespace hs {

EmotionAttachmentCell::EmotionAttachmentCell()
{
    platform::Log::line("EmotionAttachmentCell init");
}

EmotionAttachmentCell::EmotionAttachmentCell(FileWrapperObject fileWrapperObject)
    : fileWrapperObject_(std::move(fileWrapperObject))
{
}

void EmotionAttachmentCell::loadImage()
{
    // While image_ is null, each call looks the name up again.
    if (!image_ && fileWrapperObject_)
        image_ = platform::Image::named(fileWrapperObject_->fileName);
    if (image_)
        size_ = image_->size();
}

platform::Size EmotionAttachmentCell::attachmentSize()
{
    loadImage();
    return image_ ? size_ : platform::Size{};
}

platform::ImagePtr EmotionAttachmentCell::attachmentImage()
{
    loadImage();
    return image_;
}

void EmotionAttachmentCell::attachmentDrawInRect(const platform::Rect& rect)
{
    cellRect_ = rect;
    loadImage();
}

} // namespace hs
