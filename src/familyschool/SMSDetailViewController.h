#pragma once
// One family-school message on a screen of its own: sender (recipients in the
// outbox), send time and the whole text, with reply, forward, favourite (in the
// favourites box: remove from favourites) and report. The buttons offered
// follow the box and category the opener handed over (MessageScreenParams),
// copied when the screen is made.
//
// Openers make the screen, set its delegate, hand it the message (showData, or
// "SMSDetailNotification" with a std::shared_ptr<SMSMsg> as object, which the
// screen listens for from its creation until it first disappears) and push it.
// The message is the opener's own record: completing the sender of an outbox
// message for its favourite changes the record the opener lists.
#include "core/RequestSlot.h"
#include "familyschool/NewSmsViewController.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/foundation/ObserverToken.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
struct Notification;
class Button;
class Label;
class TextView;
} // namespace platform

namespace hs {

class SMSMsg;
class SMSDetailViewController;

class SMSDetailViewControllerDelegate {
public:
    virtual ~SMSDetailViewControllerDelegate() = default;
    // After the reply to a remove-from-favourites request.
    virtual void SMSDetailViewControllerDidCancelFav(SMSDetailViewController&) { }
    // After a compose screen opened from the detail sent its message.
    virtual void SMSDetailViewControllerDidSend(SMSDetailViewController&) { }
};

class SMSDetailViewController : public HuoDongBaseVC, public NewSmsViewControllerDelegate {
public:
    static constexpr const char* kTitle = "详细信息";
    static constexpr const char* kDetailNotification = "SMSDetailNotification";
    static constexpr const char* kReplyNotification = "SMSReplyNotification";
    static constexpr const char* kForwardNotification = "SMSForwardNotification";
    static constexpr const char* kSenderCaption = "发件人:";
    static constexpr const char* kReceiverCaption = "收件人:";
    static constexpr const char* kReplyTitle = "回复";
    static constexpr const char* kForwardTitle = "转发";
    static constexpr const char* kFavTitle = "收藏";
    static constexpr const char* kUnfavTitle = "取消收藏";
    static constexpr const char* kReportTitle = "举报";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFavAlertTitle = "收藏信息";
    static constexpr const char* kUnfavAlertTitle = "取消收藏";
    static constexpr const char* kAlertButton = "确定";
    static constexpr const char* kTransportFailure = "通讯失败";
    static constexpr const char* kReportDone = "举报成功";
    static constexpr const char* kReportFailed = "举报失败";
    static constexpr const char* kFavButtonImage = "newsms_fav";
    static constexpr const char* kUnfavButtonImage = "title_btn_unfav";
    static constexpr const char* kUnfavImage = "smsbtn_unfav.png";

    SMSDetailViewController();
    ~SMSDetailViewController() override;

    // Not owned.
    void setDelegate(std::weak_ptr<SMSDetailViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<SMSDetailViewControllerDelegate> delegate() const { return delegate_.lock(); }

    // The message to show.
    void showData(std::shared_ptr<SMSMsg> sms);
    const std::shared_ptr<SMSMsg>& sms() const { return sms_; }
    const std::string& smstype() const { return smstype_; }
    const std::string& sendType() const { return sendType_; }
    const std::string& commandType() const { return commandType_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped from the screen's creation until it first leaves
    // the screen: the older chat screen over it.
    void ShowNotifitionPage();

    // Opens compose as a reply to the message, or with its text to forward.
    void reply();
    void forward();
    // Adds the message to the favourites, or in the favourites box removes it.
    void fav();
    void reportBtnClicked();
    // Compose tells the detail that it sent.
    void NewSmsViewControllerDidSend();
    void NewSmsViewControllerDidSend(NewSmsViewController&) override { NewSmsViewControllerDidSend(); }

    // The report text: "<REPORT> msgType:<type> commandType:<box> msgId:<id>",
    // "(null)" for a value that is not set.
    std::string reportText() const;

    const std::shared_ptr<platform::Label>& send_titile() const { return sendTitile_; }
    const std::shared_ptr<platform::Label>& send_user() const { return sendUser_; }
    const std::shared_ptr<platform::Label>& send_time() const { return sendTime_; }
    const std::shared_ptr<platform::TextView>& sms_content() const { return smsContent_; }
    const std::shared_ptr<platform::Button>& replyButton() const { return reply_; }
    const std::shared_ptr<platform::Button>& forwardButton() const { return forward_; }
    const std::shared_ptr<platform::Button>& favButton() const { return fav_; }
    const std::shared_ptr<platform::Button>& reportButton() const { return report_; }
    const std::shared_ptr<platform::Button>& navigationFavButton() const { return navFav_; }

private:
    void onDetailNotification(const platform::Notification& notification);
    void showMessage();
    void applyButtonRules();
    // The shown buttons side by side along the bottom.
    void layOutButtons();
    void showMsg(const std::string& text);
    void hideLoading();

    std::shared_ptr<SMSMsg> sms_;
    std::string smstype_;
    std::string sendType_;
    std::string commandType_;
    std::weak_ptr<SMSDetailViewControllerDelegate> delegate_;
    std::shared_ptr<platform::Label> sendTitile_;
    std::shared_ptr<platform::Label> sendUser_;
    std::shared_ptr<platform::Label> sendTime_;
    std::shared_ptr<platform::TextView> smsContent_;
    std::shared_ptr<platform::Button> reply_;
    std::shared_ptr<platform::Button> forward_;
    std::shared_ptr<platform::Button> fav_;
    std::shared_ptr<platform::Button> report_;
    std::shared_ptr<platform::Button> navFav_;
    platform::ObserverToken detailObservation_;
    RequestSlot favRequest_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot reportRequest_{RequestSlot::Policy::RefuseWhileBusy};
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
