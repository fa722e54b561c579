#pragma once
// The chat kit's factories and views that chat rows are built from: bubble
// background pictures per side and kind, the voice play animation, the avatar
// kinds, and the rounded photo view of picture, video and location messages.
#include "platform/ui/ChatKitMessage.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

namespace platform {

class ChatKitBubbleFactory {
public:
    // The stretchable bubble picture for a side (ChatKitMessage::Sending or
    // Receiving) and media kind.
    static ImagePtr bubbleImage(int bubbleMessageType, int mediaType);
};

class ChatKitVoiceAnimation {
public:
    // An image view of the side's sound-wave frames; it shows the last frame
    // until it is told to animate.
    static std::shared_ptr<ImageView> voiceAnimation(int bubbleMessageType);
};

class ChatKitAvatarFactory {
public:
    enum Kind { Circle, RoundedSquare };
    // Cuts the view's picture to the kind (a circle, or corners of radius 8).
    static void applyKind(View& view, Kind kind);
};

// A photo clipped to a rounded rectangle; the side only tells where the tail
// would be. A thumbnail address is loaded over the given photo; both addresses
// are kept for the display screen.
class ChatKitBubblePhotoView : public ImageView {
public:
    ChatKitBubblePhotoView() = default;

    void configure(
        ImagePtr photo, const std::string& thumbnailUrl, const std::string& originUrl, int bubbleMessageType);
    const std::string& thumbnailUrl() const { return thumbnailUrl_; }
    const std::string& originUrl() const { return originUrl_; }
    int bubbleMessageType() const { return side_; }

private:
    std::string thumbnailUrl_;
    std::string originUrl_;
    int side_ = ChatKitMessage::Sending;
};

} // namespace platform
