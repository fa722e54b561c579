#pragma once
// "修改密码": the old password, the new one and its confirmation. Which
// password changes follows the account kind of the sign-in and `isQlnJump`
// (the profile of a bound service account opened it); PasswordChange runs the
// requests and the local updates. Presented modally in its own navigation
// stack; it closes on success. While a change runs, a second submit does
// nothing.
#include "clients/account/PasswordChange.h"
#include "core/RequestSlot.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ProgressHud;
class TextField;
} // namespace platform

namespace hs {

class PasswordSetViewController : public HuoDongBaseVC,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "修改密码";
    static constexpr const char* kOldEmpty = "旧密码不能为空！";
    static constexpr const char* kNewEmpty = "新密码不能为空！";
    static constexpr const char* kMismatch = "两次输入的新密码不相同！";
    static constexpr const char* kChanging = "正在修改...";
    static constexpr const char* kChanged = "密码修改成功!";
    static constexpr const char* kFailed = "密码修改失败!";
    static constexpr const char* kPartlyTitle = "密码已修改";
    static constexpr const char* kPartlyMessage = "新密码已生效，但互联网账号中的密码未能同步";
    static constexpr const char* kNoNetwork = "通讯失败";

    PasswordSetViewController();
    ~PasswordSetViewController() override;

    void setIsQlnJump(bool on) { isQlnJump_ = on; }
    bool isQlnJump() const { return isQlnJump_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the page is on screen: the older chat screen over it.
    void ShowNotifitionPage();

    void post();
    bool isChanging() const { return change_.isBusy(); }

    const std::shared_ptr<platform::TextField>& oldPasswordTextField() const { return fields_[0]; }
    const std::shared_ptr<platform::TextField>& nevPasswordTextField1() const { return fields_[1]; }
    const std::shared_ptr<platform::TextField>& nevPasswordTextField2() const { return fields_[2]; }
    const std::shared_ptr<platform::Button>& doneButton() const { return doneButton_; }

    int numberOfRowsInSection(platform::TableView&, int) override { return 3; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;

private:
    void changed(const PasswordChange::Result& result);
    void closingAlert(const std::string& title, const std::string& message);
    // The alert's text with the account it concerns on a line of its own.
    static std::string withAccount(const std::string& text, const std::string& account);
    void hideOverlay();

    bool isQlnJump_ = false;
    std::shared_ptr<platform::TextField> fields_[3];
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::Button> doneButton_;
    std::shared_ptr<platform::ProgressHud> overlay_;
    RequestSlot change_{RequestSlot::Policy::RefuseWhileBusy};
    ChatBannerAnswer chatBanner_;
    platform::SelfDelegate self_;
};

} // namespace hs
