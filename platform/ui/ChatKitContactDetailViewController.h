#pragma once
// The chat kit's contact detail screen: the contact's picture, name and
// description, one under the other.
#include "platform/ui/ChatKitBaseViewController.h"
#include "platform/ui/ChatKitContact.h"

#include <memory>

namespace platform {

class ImageView;
class Label;

class ChatKitContactDetailViewController : public ChatKitBaseViewController {
public:
    explicit ChatKitContactDetailViewController(ChatKitContact contact);

    const ChatKitContact& contact() const { return contact_; }
    const std::shared_ptr<Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<Label>& introductionLabel() const { return introductionLabel_; }

    void viewDidLoad() override;

private:
    ChatKitContact contact_;
    std::shared_ptr<ImageView> avatarView_;
    std::shared_ptr<Label> nameLabel_;
    std::shared_ptr<Label> introductionLabel_;
};

} // namespace platform
