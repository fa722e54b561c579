#pragma once
// The photo or the video of one chat message on a screen of its own, pushed by
// the conversation screen. A video plays in a loop until the user goes back.
#include "platform/ui/ChatKitBaseViewController.h"
#include "platform/ui/ChatKitMessage.h"

#include <memory>

namespace platform {
class ImageView;
class MoviePlayerController;
} // namespace platform

namespace hs {

class QVDisplayMediaViewController : public platform::ChatKitBaseViewController {
public:
    QVDisplayMediaViewController();
    ~QVDisplayMediaViewController() override;

    const platform::ChatKitMessage& message() const { return message_; }
    // Keeps the message and shows it at once: a photo (or its thumbnail address,
    // loaded over "placeholderImage") or a video; other kinds are only kept.
    void setMessage(const platform::ChatKitMessage& message);

    // Created on first use.
    const std::shared_ptr<platform::MoviePlayerController>& moviePlayerController();
    const std::shared_ptr<platform::ImageView>& photoImageView();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void onBack();

private:
    platform::ChatKitMessage message_;
    std::shared_ptr<platform::MoviePlayerController> moviePlayerController_;
    std::shared_ptr<platform::ImageView> photoImageView_;
};

} // namespace hs
