#pragma once
// "解绑": the confirmation that removes the binding of the service account
// tapped in account management ("modifyQln", "strOpenid", "strqln_nick_name").
// Unbinding the account in use signs in again as the account the user centre
// now marks current; unbinding another goes back; unbinding the last one
// rebuilds the main screen. The account to sign in to next is taken from this
// reply alone: "next_qln_user_id" is cleared before the reply is read, so a
// stale id is never paired with the new password.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
class ProgressHud;
} // namespace platform

namespace hs {

class MyUnBindingViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "解绑";
    static constexpr const char* kQuestionFormat = "您确定要解除与账号 %@ 的绑定吗";
    static constexpr const char* kConfirmTitle = "确定解绑";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kUnbound = "解绑成功";
    static constexpr const char* kRefused = "解绑失败";
    static constexpr const char* kNoNetwork = "通讯失败，请检查网络是否正常！";
    static constexpr const char* kSigningIn = "正在登录...";
    // The account in use was unbound and no account left is marked bound.
    static constexpr const char* kNothingToSignIn = "没有可登录的账号";
    static constexpr double kToastSeconds = 3;

    MyUnBindingViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void confirmBtn();
    void cancelBtn();

    const std::shared_ptr<platform::Label>& accountName() const { return accountName_; }

private:
    void unbound(const platform::Json& reply, const std::string& loginNameInUse);
    void getUserPage();
    void showMsg(const std::string& text);

    std::shared_ptr<platform::Label> accountName_;
    RequestSlot unbind_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
