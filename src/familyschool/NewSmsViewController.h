#pragma once
// The screen on which a teacher or a parent writes one family-school message:
// a new message to recipients chosen in the recipient picker, a reply to a
// message (its sender is the recipient) or a forward (its text prefilled). The
// body holds at most 140 UTF-16 units with a live counter; after a
// confirmation alert it goes out with "sendmsg".
//
// The mode is the screen's own, given when it is opened (`compose()`,
// `reply(msg)`, `forward(msg)`): a "reply" flag left in the user defaults by an
// earlier reply cannot turn a new message into a reply. A send resets that flag.
#include "clients/familyschool/SMSMsg.h"
#include "core/RequestSlot.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class Label;
struct Notification;
class ScrollView;
} // namespace platform

namespace hs {

class NewSmsViewController;

class NewSmsViewControllerDelegate {
public:
    virtual ~NewSmsViewControllerDelegate() = default;
    virtual void NewSmsViewControllerDidSend(NewSmsViewController& /*screen*/) { }
};

class NewSmsViewController : public HuoDongBaseVC, public platform::TextViewDelegate {
public:
    enum class Mode { New, Reply, Forward };

    static constexpr int kMaxLength = 140;
    static constexpr const char* kTooLong = "最多输入140字";
    static constexpr const char* kSendTitle = "发送";
    static constexpr const char* kRecipientPrefix = "联系人:";

    static std::shared_ptr<NewSmsViewController> compose();
    // The recipient is the message's sender; the contact button is hidden.
    static std::shared_ptr<NewSmsViewController> reply(const SMSMsg& msg);
    // The body starts with the message's content.
    static std::shared_ptr<NewSmsViewController> forward(const SMSMsg& msg);

    NewSmsViewController(Mode mode, std::optional<SMSMsg> msg);
    ~NewSmsViewController() override;

    void viewDidLoad() override;

    Mode mode() const { return mode_; }
    // 1 for a reply, else 0.
    int type() const { return mode_ == Mode::Reply ? 1 : 0; }
    const std::string& recivID() const { return recivID_; }
    const std::optional<SMSMsg>& msg() const { return msg_; }
    // Not owned.
    void setDelegate(std::weak_ptr<NewSmsViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    // The replied message's content, kept for the opener; not shown.
    void setContantTitle(const std::string& text) { contantTitle_ = text; }
    const std::string& contantTitle() const { return contantTitle_; }

    // The message type of a teacher's letter to parents (as the parents'
    // replies box, category "7", sends it).
    static constexpr const char* kTeacherLetterType = "7";

    // The message type and message id a send uses, from the user type, the
    // category, "sendType" and this screen's mode.
    struct Addressing {
        std::string msgType;
        std::string msgId;
    };
    static Addressing addressing(const std::string& userType, const std::string& category,
        const std::string& sendType, bool isReply, const std::string& repliedMsgId);

    // Actions.
    void getUserList();
    void sendMsg();
    void isNeedSignBtnClidked();

    const std::shared_ptr<platform::TextView>& descTextView() const { return descTextView_; }
    const std::shared_ptr<platform::Label>& textnum() const { return textnum_; }
    const std::shared_ptr<platform::Label>& label1() const { return label1_; }
    const std::shared_ptr<platform::Label>& label2() const { return label2_; }
    const std::shared_ptr<platform::Button>& userBtn() const { return userBtn_; }
    const std::shared_ptr<platform::Button>& send_btn() const { return send_btn_; }

    bool shouldChangeTextInRange(
        platform::TextView&, platform::Utf16Range range, const std::string& text) override;
    void textViewDidChange(platform::TextView&) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

private:
    void onContacts(const platform::Notification& notification);
    void setRecipients(const std::string& names);
    void updateCounter();
    void confirmed();
    void leave();
    void toast(const std::string& text);
    std::string signatureName() const;

    Mode mode_;
    std::optional<SMSMsg> msg_;
    std::string recivID_;
    bool pickedRecipients_ = false;
    std::string smstype_;
    std::string commandType_;
    std::string descText_;
    std::string contantTitle_;
    std::weak_ptr<NewSmsViewControllerDelegate> delegate_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};

    platform::View::Ptr view1_;
    std::shared_ptr<platform::ScrollView> scrollview1_;
    std::shared_ptr<platform::Label> label1_;
    std::shared_ptr<platform::Button> userBtn_;
    std::shared_ptr<platform::Label> label2_;
    std::shared_ptr<platform::Label> textnum_;
    std::shared_ptr<platform::TextView> descTextView_;
    std::shared_ptr<platform::Button> isNeedSignBtn_;
    std::shared_ptr<platform::Button> send_btn_;
    platform::SelfDelegate self_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
