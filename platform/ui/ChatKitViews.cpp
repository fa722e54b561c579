#include "platform/ui/ChatKitViews.h"

#include "platform/ui/RemoteImage.h"

#include <string>
#include <vector>

namespace platform {

ImagePtr ChatKitBubbleFactory::bubbleImage(int bubbleMessageType, int /*mediaType*/)
{
    const bool sending = bubbleMessageType == ChatKitMessage::Sending;
    ImagePtr image = Image::named(sending ? "chatto_bg_normal" : "chatfrom_bg_normal");
    // The caps keep the tail (at 12–20 points from the top) and the corners whole.
    return image ? image->resizable(EdgeInsets{22, sending ? 10.0 : 16.0, 12, sending ? 16.0 : 10.0}) : image;
}

std::shared_ptr<ImageView> ChatKitVoiceAnimation::voiceAnimation(int bubbleMessageType)
{
    const std::string base
        = bubbleMessageType == ChatKitMessage::Sending ? "ChatKitVoiceSend_" : "ChatKitVoiceReceive_";
    std::vector<ImagePtr> frames;
    for (int frame = 1; frame <= 3; ++frame)
        frames.push_back(Image::named(base + std::to_string(frame)));
    auto view = std::make_shared<ImageView>(Rect(0, 0, 20, 20));
    view->setImage(frames.back());
    view->setAnimationImages(std::move(frames));
    // The three waves come in at a calm pace (a third of a second each), not at
    // the default's 30 pictures a second.
    view->setAnimationDuration(1.0);
    return view;
}

void ChatKitAvatarFactory::applyKind(View& view, Kind kind)
{
    view.layer().cornerRadius = kind == Circle ? view.bounds().width() / 2 : 8;
    view.layer().masksToBounds = true;
}

void ChatKitBubblePhotoView::configure(
    ImagePtr photo, const std::string& thumbnailUrl, const std::string& originUrl, int bubbleMessageType)
{
    thumbnailUrl_ = thumbnailUrl;
    originUrl_ = originUrl;
    side_ = bubbleMessageType;
    layer().cornerRadius = 8;
    layer().masksToBounds = true;
    // A photo keeps its proportions: one of another shape than the bubble is cut, never stretched.
    setContentMode(ContentMode::ScaleAspectFill);
    // A thumbnail address replaces the given photo (then a placeholder) once it
    // has loaded; a reused view drops the request of the message it showed.
    if (thumbnailUrl.empty()) {
        RemoteImage::cancel(*this);
        setImage(std::move(photo));
    } else {
        RemoteImage::setImage(*this, thumbnailUrl, std::move(photo));
    }
}

} // namespace platform
