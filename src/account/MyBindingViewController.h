#pragma once
// "绑定": binds a service account (login name, password and an alias) to the
// user-centre account of the current sign-in. Pushed from account management
// (flag 1), or embedded by the micro-campus and space tabs while no service
// account is bound (flag 0: its view sits at the top of their page).
//
// A binding that leaves one bound account signs in as it through the whole
// chain; with several bound the screen records that a binding exists and goes
// back. The session's own keys (login name, user type, ids) stay as the
// current sign-in wrote them: the new account is not signed in to.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class ProgressHud;
} // namespace platform

namespace hs {

class MyBindingViewController : public HuoDongBaseVC, public platform::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "绑定";
    static constexpr const char* kBindTitle = "绑定";
    static constexpr const char* kNamePrompt = "请输入您的用户名";
    static constexpr const char* kPasswordPrompt = "请输入您的密码";
    static constexpr const char* kAliasPrompt = "给自己起个别名吧";
    static constexpr const char* kFailed = "操作失败";
    static constexpr const char* kBound = "绑定成功";
    static constexpr const char* kNoNetwork = "通讯失败，请检查网络是否正常！";
    static constexpr const char* kSigningIn = "正在登录...";
    static constexpr const char* kPlaceholderAvatar = "avatar_0";
    static constexpr double kToastSeconds = 3;
    // Room an edited field keeps below its top: the keyboard and its bar.
    static constexpr double kKeyboardRoom = 216 + 50;

    MyBindingViewController();

    void setFlag(int flag) { flag_ = flag; }
    int flag() const { return flag_; }

    void viewDidLoad() override;

    void resetBindingAction();
    void inputJudgement();

    const std::shared_ptr<platform::TextField>& userNameTF() const { return userNameTF_; }
    const std::shared_ptr<platform::TextField>& passwordTF() const { return passwordTF_; }
    const std::shared_ptr<platform::TextField>& nickNameTF() const { return nickNameTF_; }
    const std::shared_ptr<platform::ImageView>& useridImg() const { return useridImg_; }
    const std::shared_ptr<platform::Button>& bindButton() const { return bindButton_; }

    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    bool textFieldShouldEndEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    void getUrlPicture_useridImg();
    void bound(const platform::Json& reply, const std::string& name, const std::string& password);
    void showMsg(const std::string& text);

    int flag_ = 1;
    std::shared_ptr<platform::ImageView> useridImg_;
    std::shared_ptr<platform::TextField> userNameTF_;
    std::shared_ptr<platform::TextField> passwordTF_;
    std::shared_ptr<platform::TextField> nickNameTF_;
    std::shared_ptr<platform::Button> bindButton_;
    // Where the view rests when no field is edited.
    double restingTop_ = 0;
    bool raised_ = false;
    RequestSlot avatar_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot bind_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
