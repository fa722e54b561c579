#pragma once
// The older main screen: five tab homes on the swipe tab bar. A home stores
// its screen's parameters in the user defaults and posts
// "TabMainShowViewNotification" with an action code from 0 to 23; the shell
// opens the matching screen modally (by class name through the screen
// registry) or runs the action (sign-out, photo upload, family numbers). It
// also polls the unread counts ("getnoticenum") at the inbox refresh interval,
// restarting the one poll timer on "REFRESH_UNREAD".
#include "shell/SwipeTabViewController.h"

#include "core/RequestSlot.h"
#include "platform/ui/TextView.h"
#include "screenkit/BaseViewController.h"
#include "screenkit/ScreenParams.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"

#include <array>
#include <memory>
#include <string>

namespace platform {
class Timer;
} // namespace platform

namespace hs {

class MainTabViewController : public SwipeTabViewController,
                              public platform::ImagePickerControllerDelegate,
                              public platform::TextViewDelegate {
public:
    static constexpr const char* kShowViewNotification = "TabMainShowViewNotification";
    static constexpr const char* kPresentNews = BaseViewController::kPresentNews;
    static constexpr const char* kRefreshUnread = "REFRESH_UNREAD";
    static constexpr const char* kSendMessage = "IMSendMsg";
    static constexpr const char* kUploadPicNotification = "UploadPicNotification";
    static constexpr const char* kShowNotifition = "ShowNotifition";
    static constexpr int kActionCount = 24;
    // The quality the picked photo is re-encoded with before upload.
    static constexpr double kUploadJpegQuality = 0.2;

    // The read-me pager's arguments: "SwipeTab", the screen's width by 49,
    // "beijingtu.png", 64 by 49, "set_p1.png".
    MainTabViewController();
    MainTabViewController(const std::string& title, platform::Size tabBarSize,
        std::optional<platform::Color> tabBarBackgroundColor, platform::Size itemSize, std::string arrow);
    ~MainTabViewController() override;

    // Kept from the shell's design, which calls it nowhere: the chat sign-in
    // with "login_name" and the stored password; a token that comes back is
    // kept as "im_access_token" (in the credential store), a failure only logged.
    void login();
    bool isSigningIn() const { return chatLogin_.isBusy(); }
    // As a text view's delegate: a change holding a line break is refused.
    bool shouldChangeTextInRange(platform::TextView&, platform::Utf16Range, const std::string& text) override;

    // The class names of the five homes for the stored user type.
    static std::array<std::string, 5> homeNames();

    void gotoShow(const platform::Notification& note);
    void refreshUnreadNUm();
    void getResults();

    // The actions of codes 0 to 23, in code order.
    void changePwd();
    void logout();
    void familySendSMS();
    void netDisk();
    void infoSet();
    void familyReceviceBox();
    void familySendBox();
    void reporterStation();
    void lesson_table();
    void studyResorce();
    void familyFavBox();
    void addDisscuss();
    void disscussList();
    void changeSkin();
    void uploadProImage();
    void addPhoto();
    void photoList();
    void videoShow();
    void changeClass();
    void downloadedFile();
    void addrList();
    void mood();
    void addChat();
    void familarityNum();

    void presentZiXunVC();
    // A tapped chat banner (its message, `ChatDetailInfo`, as object) names the
    // chat the chat screen opens on.
    void tapReceivedNotificationHandler(const platform::Notification& note);
    // "IMSendMsg", which nothing posts, is only logged.
    void IMsendMsg(const platform::Notification& note);

    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
    int uploadType() const { return upload_type_; }
    const platform::ImagePtr& img() const { return img_; }

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    void viewWillAppear(bool animated) override;

private:
    void setup();
    void present(const std::string& className, const ScreenParams& params = {});
    void uploadSheet(int type);
    void stopTimer();

    std::shared_ptr<platform::Timer> timer_;
    platform::ImagePtr img_;
    int upload_type_ = 0;
    std::string chat_id, chat_type, chat_name;
    RequestSlot countQuery_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot chatLogin_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate pickerSelf_;
};

} // namespace hs
