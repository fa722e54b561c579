#pragma once
// The study tab of the older swipe-tab shell: the user's photo, name and
// current class over the skin, the class switch, and buttons that post
// "TabMainShowViewNotification" with the older shell's page codes: 9 for the
// four resource types (after storing "studyres_type" "1" to "4"), 17 the
// videos, 19 the downloads, 0 password change and, after "注销登录" is
// confirmed, 1 sign-out; "关于" names the client. A chosen class is stored with
// its own record's ids ("classid", "classname", and a parent's "id").
#include "screenkit/BaseViewController.h"
#include "widgets/OlderClassSwitch.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class TabStudyViewController : public BaseViewController {
public:
    static constexpr const char* kShowPageNotification = "TabMainShowViewNotification";
    static constexpr const char* kTypeKey = "studyres_type";
    static constexpr const char* kLogoutTitle = "注销登录";
    static constexpr const char* kLogoutMessage = "您确定要退出当前账号吗?";
    static constexpr const char* kAboutTitle = "关于";

    TabStudyViewController();
    ~TabStudyViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void change_pwd();
    void study_mxtk();
    void study_mzyl();
    void study_mtyl();
    void study_zzxx();
    void videoshow();
    void downloaded();
    void logout();
    void about();
    void class_label();

    void loadProfile();

    int32_t rotationCount() const { return classSwitch_->rotationCount(); }
    const std::shared_ptr<platform::Label>& className() const { return className_; }
    std::shared_ptr<platform::ListPopup> classSwitch() const { return classSwitch_ ? classSwitch_->popup() : nullptr; }

private:
    void study(const char* type);
    void post(const char* code);
    void placeArrow();
    void addEntry(int index, const char* title, const char* icon, void (TabStudyViewController::*action)());

    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> className_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Button> class_label_;
    std::shared_ptr<platform::ImageView> skin_top_;
    std::shared_ptr<platform::ImageView> skin_bg_;
    std::shared_ptr<OlderClassSwitch> classSwitch_;
};

} // namespace hs
