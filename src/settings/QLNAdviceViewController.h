#pragma once
// The feedback form "意见反馈": a text, at most one photo, and the send button.
// A send is one "feedback" command: with a photo, the multipart upload that
// carries the text too; without, the plain command. Its reply's "desc" shows as
// a toast and the form closes one second later only when "result" is 1; on a
// refusal or a transport failure ("通讯失败") the text and photo stay. The send
// button ignores presses while a send runs. A text left unsent is kept as a
// draft of the user and shown again the next time the form opens.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/ImagePickerController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
}

namespace hs {

class PlaceholderTextView;

class QLNAdviceViewController : public HuoDongBaseVC, public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kTitle = "意见反馈";
    static constexpr const char* kPlaceholder = "有什么想说的,尽管来吐槽吧~";
    static constexpr const char* kEmptyText = "意见反馈不能为空";
    static constexpr const char* kNetworkFailure = "通讯失败";
    static constexpr const char* kSheetTitle = "上传图片";
    static constexpr const char* kPhotoImage = "part22";
    static constexpr const char* kSendImage = "发表button1";
    // The draft's key, followed by the login name.
    static constexpr const char* kDraftKey = "feedback_draft_";
    static constexpr double kCloseDelay = 1;
    // At least the corner radius of the buttons' pictures.
    static constexpr double kButtonCornerRadius = 8;

    QLNAdviceViewController();
    ~QLNAdviceViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const platform::Touch& touch) override;

    void photoClick();
    void sendphotoClick();

    const std::shared_ptr<PlaceholderTextView>& pTextView() const { return text_; }
    const std::shared_ptr<platform::Button>& photoBtn() const { return photo_; }
    const std::shared_ptr<platform::Button>& sendBtn() const { return send_; }
    const platform::ImagePtr& img() const { return img_; }
    bool isSending() const { return sending_.isBusy(); }

    void didFinishPickingMedia(
        platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

private:
    void CreatAdviceView();
    // The reply of the "feedback" command (the upload's, with a photo): its
    // "desc" as a toast, and on "result" 1 the form closes a second later.
    void requestFinished(const platform::Json& reply);
    void close();

    std::shared_ptr<PlaceholderTextView> text_;
    std::shared_ptr<platform::Button> photo_;
    std::shared_ptr<platform::Button> send_;
    platform::ImagePtr img_;
    bool closing_ = false;
    bool sent_ = false;
    RequestSlot sending_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
