#pragma once
// The chat kit's location display screen: the picture of the place a location
// message carries (scaled to fit, over the upper part) and its address text
// below it.
#include "platform/ui/ChatKitBaseViewController.h"
#include "platform/ui/ChatKitMessage.h"

#include <memory>

namespace platform {

class ImageView;
class Label;

class ChatKitLocationDisplayViewController : public ChatKitBaseViewController {
public:
    static constexpr double kMargin = 10;
    static constexpr double kPictureHeight = 240;

    ChatKitLocationDisplayViewController();

    const ChatKitMessage& message() const { return message_; }
    void setMessage(const ChatKitMessage& message);
    const std::shared_ptr<ImageView>& locationImageView() const { return locationImageView_; }
    const std::shared_ptr<Label>& addressLabel() const { return addressLabel_; }

    void viewDidLoad() override;

private:
    void show();

    ChatKitMessage message_;
    std::shared_ptr<ImageView> locationImageView_;
    std::shared_ptr<Label> addressLabel_;
};

} // namespace platform
