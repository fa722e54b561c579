/*
 * Asks the user to confirm unbinding the account picked earlier, then acts on the accounts that
 * remain. The account comes from the user defaults, not from a setter, so those keys must be
 * written before the screen appears. confirmBtn sends the request and passes a successful reply to
 * unbound. With no list left, a new main screen takes the window; if another account than the one
 * in use was unbound, the screen goes back; otherwise it signs in as the account the reply marks.
 */
#include "account/MyUnBindingViewController.h"

#include "account/AccountForm.h"
#include "account/AccountSwitch.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"
#include "screenkit/LaunchKeys.h"
#include "screenkit/ScreenRegistry.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

MyUnBindingViewController::MyUnBindingViewController()
{
    setTitle(kTitle);
}

void MyUnBindingViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(AccountForm::kBackground);
    const double width = view()->bounds().width();
    auto plate = std::make_shared<View>(Rect(0, 20, width, 80));
    plate->setBackgroundColor(Color::white());
    view()->addSubview(plate);
    accountName_ = std::make_shared<Label>(Rect(15, 0, width - 30, 80));
    accountName_->setFont(Font::systemFont(16));
    accountName_->setTextColor(Color::rgb255(51, 51, 51));
    // Zero lifts the line limit, so a long nickname wraps inside the plate.
    accountName_->setNumberOfLines(0);
    plate->addSubview(accountName_);
    auto confirm = AccountForm::button(Rect(20, 125, width - 40, 40), kConfirmTitle, AccountForm::kActionRed);
    confirm->addTarget(this, &MyUnBindingViewController::confirmBtn, ControlEvent::TouchUpInside);
    view()->addSubview(confirm);
    auto cancel = AccountForm::button(Rect(20, 180, width - 40, 40), kCancelTitle, Color::rgb255(156, 155, 155));
    cancel->addTarget(this, &MyUnBindingViewController::cancelBtn, ControlEvent::TouchUpInside);
    view()->addSubview(cancel);
}

void MyUnBindingViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    std::string question = kQuestionFormat;
    // Built again at each appearance, as the nickname in the defaults may have changed. The format
    // must contain "%@": without it find gives npos and replace throws out_of_range.
    question.replace(question.find("%@"), 2, UserDefaults::standard().stringForKey("strqln_nick_name"));
    accountName_->setText(question);
}

void MyUnBindingViewController::showMsg(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view(), kToastSeconds);
}

void MyUnBindingViewController::cancelBtn()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void MyUnBindingViewController::confirmBtn()
{
    auto& defaults = UserDefaults::standard();
    // Read before the request and carried into the reply, so unbound compares against the account
    // that was in use when the user confirmed.
    const std::string loginNameInUse = defaults.stringForKey("login_name");
    const std::string qlnUserId = defaults.stringForKey("modifyQln");
    const std::string openId = defaults.stringForKey("strOpenid");
    const std::string userId
        = defaults.stringForKey(LoginerUtil::isInternet() ? "user_id" : "userId_xq");
    const std::string userType = defaults.stringForKey("userType");
    const std::string flag = UserCentreReply::accountKindFlag();
    unbind_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().myUnbindSchoolPaper(
                qlnUserId, openId, userId, flag, userType, done);
        },
        [this, loginNameInUse, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: the account and password it hands on are not the next user's.
            if (!owner.current())
                return;
            // Only a failed request clears the overlays and blames the network; a refusal by the
            // server gets its own message.
            if (!reply.ok()) {
                ProgressHud::hideAllHUDsForView(*view(), true);
                return showMsg(kNoNetwork);
            }
            if (!UserCentreReply::succeeded(reply.value()))
                return showMsg(kRefused);
            unbound(reply.value(), loginNameInUse);
        });
}

void MyUnBindingViewController::unbound(const Json& reply, const std::string& loginNameInUse)
{
    auto& defaults = UserDefaults::standard();
    const Json* rows = UserCentreReply::entries(reply);
    // Without entries no account is left to sign in to, so the mark goes to "0" and the main
    // screen is built anew.
    if (!rows) {
        defaults.setString("KEY_ISBINDING_SCHOOLPAPER", "0");
        defaults.synchronize();
        showMsg(kUnbound);
        return getUserPage();
    }
    // Only this reply names the account to sign in to next.
    defaults.removeObjectForKey("next_qln_user_id");
    // A row counts only if isbind is the number 1; the text "1" is passed over. Should several
    // rows match, the last one wins: with isbind 0, 1, 1 the third row's id is stored.
    for (const Json& row : *rows) {
        const Json* isbind = jsonFind(row, "isbind");
        if (isbind && isbind->is_number() && jsonDouble(*isbind) == 1)
            defaults.setString("next_qln_user_id", jsonText(row, "qln_user_id"));
    }
    // The password stands beside the list in the reply, not in a row. It goes to the credential
    // store, while the account's id is kept in the user defaults.
    const std::string password = jsonText(reply, "passwd");
    defaults.setString("KEY_ISBINDING_SCHOOLPAPER", "1");
    LoginerUtil::setSecret("next_passwd", password);
    defaults.synchronize();
    showMsg(kUnbound);
    // Unbinding an account that is not in use leaves the current session valid, so going back is
    // enough. Only when the account in use was unbound does the code below need another one.
    if (defaults.stringForKey("modifyQln") != loginNameInUse) {
        if (NavigationController* nav = navigationController())
            nav->popViewController(true);
        return;
    }
    // No entry marked bound names the account to sign in to: none is tried
    // with an empty name.
    const std::string next = defaults.stringForKey("next_qln_user_id");
    if (next.empty())
        return showMsg(kNothingToSignIn);
    AccountSwitch::signInUnderOverlay(*this, next, password, kToastSeconds);
}

void MyUnBindingViewController::getUserPage()
{
    auto main = ScreenRegistry::shared().make(LaunchKeys::kMainScreen);
    // Replacing the root, rather than popping, keeps the user from returning to screens built
    // while the account was still bound. Without a key window nothing changes.
    if (auto window = Application::sharedApplication().keyWindow())
        window->setRootViewController(main);
}

} // namespace hs
