#pragma once
// "修改昵称": a new nickname for the account the profile shows. By the account
// kind of the sign-in and `isQlnJump` (the profile of a bound service account):
// a bound account's alias ("updateQlnNickname"), the internet account's
// nickname, or, for a service sign-in, the nickname of the user-centre account
// bound to it (binding query, then "updateUserNickName"). The screen stays
// until the change is confirmed, so a refusal or a transport failure shows on
// it with the typed text kept; a second submit while one runs does nothing.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ProgressHud;
class TextField;
} // namespace platform

namespace hs {

class NickNameViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "修改昵称";
    static constexpr const char* kEmpty = "新昵称不能为空！";
    static constexpr const char* kUnchanged = "新昵称不能和旧昵称一样";
    static constexpr const char* kChanging = "正在修改...";
    static constexpr const char* kChanged = "昵称修改成功!";
    static constexpr const char* kFailed = "昵称修改失败!";
    static constexpr const char* kNoBindingTitle = "昵称修改";
    static constexpr const char* kNoBindingMessage = "昵称修改失败";
    static constexpr const char* kNoNetwork = "通讯失败";

    NickNameViewController();
    ~NickNameViewController() override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }
    void setUserId(const std::string& id) { userId_ = id; }
    const std::string& userId() const { return userId_; }
    void setQlnUserId(const std::string& id) { qlnUserId_ = id; }
    const std::string& qlnUserId() const { return qlnUserId_; }
    void setIsQlnJump(bool on) { isQlnJump_ = on; }
    bool isQlnJump() const { return isQlnJump_; }

    void viewDidLoad() override;

    void post();
    bool isChanging() const { return change_.isBusy(); }

    const std::shared_ptr<platform::TextField>& userNameTextField() const { return field_; }
    const std::shared_ptr<platform::Button>& doneButton() const { return doneButton_; }

private:
    void sendUserNickName(const std::string& nickname, const std::string& userId);
    void answered(const platform::Json& reply, const std::string& storedNickname);
    void failed();
    void hideOverlay();

    std::string name_;
    std::string userId_;
    std::string qlnUserId_;
    bool isQlnJump_ = false;
    std::shared_ptr<platform::TextField> field_;
    std::shared_ptr<platform::Button> doneButton_;
    std::shared_ptr<platform::ProgressHud> overlay_;
    RequestSlot change_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
