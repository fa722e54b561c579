#pragma once
// The chat kit's text display screen: one text message, whole, in a read-only
// text view filling the screen (links and numbers marked, the text selectable
// for copying).
#include "platform/ui/ChatKitBaseViewController.h"
#include "platform/ui/ChatKitMessage.h"

#include <memory>

namespace platform {

class TextView;

class ChatKitTextDisplayViewController : public ChatKitBaseViewController {
public:
    static constexpr double kFontSize = 18;

    ChatKitTextDisplayViewController();

    const ChatKitMessage& message() const { return message_; }
    void setMessage(const ChatKitMessage& message);
    const std::shared_ptr<TextView>& displayTextView() const { return displayTextView_; }

    void viewDidLoad() override;

private:
    ChatKitMessage message_;
    std::shared_ptr<TextView> displayTextView_;
};

} // namespace platform
