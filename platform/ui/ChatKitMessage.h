#pragma once
// The chat kit's message record: what one row of a chat screen shows. Screens
// build it from their own records; cells, bubbles and display screens draw it.
#include "platform/ui/Image.h"

#include <string>

namespace platform {

struct ChatKitMessage {
    enum BubbleMessageType { Sending = 0, Receiving = 1 };
    enum MediaType { Text = 0, Photo = 1, Video = 2, Voice = 3, Emotion = 4, LocalPosition = 5 };
    // An outgoing message still on its way shows so, and one that did not go out
    // offers a retry; everything else is Delivered.
    enum SendState { Delivered = 0, OnItsWay = 1, SendFailed = 2 };

    int bubbleMessageType = Sending;
    int messageMediaType = Text;
    std::string text;
    ImagePtr photo;
    std::string thumbnailUrl;
    std::string originPhotoUrl;
    ImagePtr videoConverPhoto;
    std::string videoPath;
    std::string voicePath;
    std::string voiceDuration; // seconds as text
    std::string emotionPath;
    ImagePtr localPositionPhoto;
    std::string geolocations;
    std::string sender;
    double timestamp = 0; // seconds since 1970
    ImagePtr avator;
    std::string avatorUrl;
    int sendState = Delivered;
    long long outgoingId = 0; // the screen's tag of a message not yet delivered
    std::string failureReason; // why a failed message was refused, shown under it
};

} // namespace platform
