#pragma once
// "重置密码" of an earlier design, which nothing opens: a service account's new
// password with an SMS verification code ("getdentify", "send_pwd"), the user
// type chosen on a switch ("是" a teacher). Presented modally; it stays open
// after a reset.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace platform {
class LabeledSwitch;
class ProgressHud;
} // namespace platform

namespace hs {

class ResetPwdViewController : public HuoDongBaseVC, public platform::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "重置密码";

    ResetPwdViewController();
    ~ResetPwdViewController() override;

    void viewDidLoad() override;

    void getDentify();
    void resetPwd();

    const std::shared_ptr<platform::TextField>& userName() const { return userName_; }
    const std::shared_ptr<platform::TextField>& dentify() const { return dentify_; }
    const std::shared_ptr<platform::TextField>& reNewPwd() const { return reNewPwd_; }
    const std::shared_ptr<platform::TextField>& theNewPwd() const { return theNewPwd_; }
    const std::shared_ptr<platform::LabeledSwitch>& isTearch() const { return isTearch_; }

    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    void showMsg(const std::string& text);
    void showBusy(const std::string& text);
    void hideBusy();

    std::shared_ptr<platform::TextField> userName_;
    std::shared_ptr<platform::TextField> dentify_;
    std::shared_ptr<platform::TextField> reNewPwd_;
    std::shared_ptr<platform::TextField> theNewPwd_;
    std::shared_ptr<platform::LabeledSwitch> isTearch_;
    std::shared_ptr<platform::ProgressHud> overlay_;
    RequestSlot request_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
