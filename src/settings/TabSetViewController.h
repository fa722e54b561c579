#pragma once
// The settings tab of the older swipe-tab shell: the user's name, avatar and
// current class with its class switch, buttons that ask the shell for the
// password change, the inbox refresh setting, the skin choice, an avatar upload
// and sign-out (by the show codes of "TabMainShowViewNotification"), cache
// clearing and an about box of its own.
#include "screenkit/BaseViewController.h"

#include "platform/foundation/ObserverToken.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class OlderClassSwitch;

class TabSetViewController : public BaseViewController {
public:
    static constexpr const char* kShowPageNotification = "TabMainShowViewNotification";
    static constexpr const char* kLogoutTitle = "注销登录";
    static constexpr const char* kLogoutMessage = "您确定要退出当前账号吗?";
    static constexpr const char* kCleanTitle = "清空缓存";
    static constexpr const char* kCleanMessage = "您确定要清空缓存吗?";
    static constexpr const char* kCleanedText = "清空缓存完成";
    static constexpr const char* kAboutTitle = "关于";

    // A button of the tab: its title and action.
    struct Entry {
        const char* title;
        void (TabSetViewController::*action)();
    };
    static const std::vector<Entry>& entries();
    // "<display name>,版本:v<version>\n".
    static std::string aboutMessage();

    TabSetViewController();
    ~TabSetViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void change_pwd();
    void infoset();
    void change_skin();
    void uploadproimage();
    void logout();
    void cleanCache();
    void about();
    void changeclass();
    // A tap on the class name: the arrow turns first.
    void class_label();

    const std::shared_ptr<platform::Label>& userName() const { return userName_; }
    const std::shared_ptr<platform::Label>& className() const { return className_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::ImageView>& arrow() const;
    int rotationCount() const;
    const std::shared_ptr<OlderClassSwitch>& classSwitch() const { return classSwitch_; }

private:
    void loadProfile();
    void goTo(const platform::Notification& notification);
    void placeArrow();
    static void show(const char* code);

    std::shared_ptr<platform::ImageView> skin_bg_;
    std::shared_ptr<platform::ImageView> skin_top_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> className_;
    std::shared_ptr<platform::Button> class_label_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
    std::shared_ptr<OlderClassSwitch> classSwitch_;
};

} // namespace hs
