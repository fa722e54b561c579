#pragma once
// The safety tab of the older generation: the user's name, class and head
// image, a mark with the number of unread safe-arrival messages, a button that
// opens those messages (category "7") through the older swipe-tab shell and a
// class switch. Both buttons first mark the month's safe-arrival messages seen.
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class ClassSwitchPopup;

class TabSafeViewController : public platform::ViewController {
public:
    static constexpr const char* kShowPageNotification = "TabMainShowViewNotification";
    static constexpr const char* kUnreadNotification = "REFRESH_UNREAD_NUM";
    static constexpr const char* kHideMarkNotification = "HideNotific";
    static constexpr const char* kMessagesTitle = "平安短信";
    static constexpr const char* kSwitchTitle = "切换班级";

    // The user-default keys of the month's seen and latest safe-arrival counts
    // of `loginName`; `month` is "yyyyMM".
    static std::string seenKey(const std::string& loginName, const std::string& month);
    static std::string latestKey(const std::string& loginName, const std::string& month);
    // The calendar month of now, "yyyyMM".
    static std::string currentMonth();

    TabSafeViewController();
    ~TabSafeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Opens the month's safe-arrival messages in the older shell.
    void safeSMS();
    void changeclass();
    // Copies the month's latest count to its seen count and hides the mark.
    void markSeen();
    // "REFRESH_UNREAD_NUM": an object [kind, text] of kind "2" shows the mark
    // with the text; anything else hides it.
    void refreshUnread(const platform::Notification& notification);

    const std::shared_ptr<platform::Label>& userName() const { return userName_; }
    const std::shared_ptr<platform::Label>& className() const { return className_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::ImageView>& notifieImage() const { return notifieImage_; }
    const std::shared_ptr<platform::Label>& notificLabel() const { return notificLabel_; }
    const std::shared_ptr<ClassSwitchPopup>& classSwitch() const { return classSwitch_; }

private:
    void loadHeadImage();
    void setMarkShown(bool shown);

    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> className_;
    std::shared_ptr<platform::ImageView> notifieImage_;
    std::shared_ptr<platform::Label> notificLabel_;
    std::shared_ptr<platform::Button> messagesButton_;
    std::shared_ptr<platform::Button> switchButton_;
    std::shared_ptr<ClassSwitchPopup> classSwitch_;
};

} // namespace hs
