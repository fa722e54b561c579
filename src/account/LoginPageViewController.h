#pragma once
// The sign-in screen: login name, password and the account kind (service or
// internet account), the saved accounts of this device, the version check, and
// the way to registration, password recovery, the news home and the partner
// page. Its sign-in runs the interactive sign-in chain and hands over to the
// five-tab main screen. Account switching uses it without showing it: set
// `loginName`, `loginPwd`, `isb` and call login().
#include "core/RequestSlot.h"
#include "core/SUser.h"
#include "core/SUserDB.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Notification;
class ProgressHud;
} // namespace platform

namespace hs {

class SignInChain;

class LoginPageViewController : public platform::ViewController,
                                public platform::TextFieldDelegate,
                                public platform::ListPopupDataSource {
public:
    static constexpr const char* kTitle = "登录";
    static constexpr const char* kSignInTitle = "登录";
    static constexpr const char* kSavedAccountsTitle = "▼";
    static constexpr const char* kRegisterTitle = "注册";
    static constexpr const char* kForgotTitle = "忘记密码";
    static constexpr const char* kNewsTitle = "教育资讯";
    static constexpr const char* kPartnerTitle = "合作伙伴";
    static constexpr const char* kServiceAccountTitle = "星桥学苑账户";
    static constexpr const char* kInternetPlaceholder = "请输入互联网账户";
    static constexpr const char* kServicePlaceholder = "请输入星桥学苑账户";
    static constexpr const char* kPasswordPlaceholder = "请输入密码";
    static constexpr const char* kSigningIn = "正在登录...";
    static constexpr const char* kSignInFailed = "登录失败";
    static constexpr size_t kMaxCharacters = 30;

    LoginPageViewController();
    ~LoginPageViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Credentials of the sign-in under way; set by a caller before login() when isb.
    std::string loginName;
    std::string loginPwd;
    bool isb = false;
    // Set by a screen that signs in through this one without showing it: called
    // when the sign-in ended without reaching the main screen, with what went
    // wrong when no alert has said it ("" when one has).
    std::function<void(const std::string& unsaid)> failed;

    void login();
    void schoolPaperClick();
    void changeuser();
    void registerAction();
    void resetPwd();
    void tapZXButton();
    void shqxBtnClicked();
    void backtap();
    void onLogin();
    // The end of the chain: saves the account, applies the skin, installs the main screen.
    void getUserPage();
    void setUserFace();
    void skinChange(const std::string& loginName);
    // The one-second text toast on this screen.
    void showMsg(const std::string& text);
    void onPopToRootViewController();

    // Whether a sign-in chain started here still runs.
    bool signingIn() const;
    bool checkingVersion() const { return version_.isBusy(); }

    const std::shared_ptr<platform::TextField>& userName() const { return userName_; }
    const std::shared_ptr<platform::TextField>& pwd() const { return pwd_; }
    const std::shared_ptr<platform::Button>& SchoolPaperButton() const { return SchoolPaperButton_; }
    // The main screen it handed over to.
    const platform::ViewController::Ptr& m_tabBarController() const { return m_tabBarController_; }
    const std::shared_ptr<platform::ListPopup>& alert() const { return alert_; }

    // Text rules of both fields.
    bool shouldChangeCharactersInRange(
        platform::TextField& field, platform::Utf16Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

    int numberOfRowsInListPopup(platform::ListPopup&) override;
    platform::TableViewCell::Ptr listPopupCellForRow(
        platform::ListPopup&, platform::TableView& table, int row) override;

private:
    void checkVersion();
    void LoginQLNorInterner();
    void showBusy();
    void removeOverlay();
    void chainEnded();
    // Another user is about to be stored: a sign-in screen that was never shown
    // (a switch) becomes, with its overlay, the window's root in place of the
    // last user's screens.
    void takeTheWindow();
    void fillFields(const SUser& user);
    void buttonPressedAction(platform::Control& sender);
    void confirmDeletion();
    void answerUpdate(int buttonIndex);

    std::shared_ptr<platform::TextField> userName_;
    std::shared_ptr<platform::TextField> pwd_;
    std::shared_ptr<platform::Button> SchoolPaperButton_;
    std::shared_ptr<platform::ImageView> skin_bg;
    platform::ViewController::Ptr m_tabBarController_;
    std::shared_ptr<platform::ListPopup> alert_;
    std::shared_ptr<platform::ProgressHud> overlay_;
    std::vector<SUser> _tablist;
    SUserDB userDB;
    std::optional<SUser> _currentUser;
    std::optional<std::string> updateversionurl;
    bool forceUpdate = false;
    // The login name whose deletion is being confirmed.
    std::string deletingName_;
    std::shared_ptr<SignInChain> chain_;
    // What the last chain said in a toast, whether an alert said why it ended,
    // whether it reached the main screen, and whether it took the window.
    std::string lastSaid_;
    bool alerted_ = false;
    bool handedOver_ = false;
    bool tookWindow_ = false;
    RequestSlot version_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
