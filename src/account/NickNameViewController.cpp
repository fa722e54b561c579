/*
 * Sends a typed nickname to the account service by one of three routes and closes the screen once
 * the change is confirmed. post checks the text, shows the busy overlay and picks the route: an
 * alias for a bound account, a direct send for an internet sign-in, or a binding query whose
 * account is then passed to sendUserNickName. The routes share the change_ slot and one overlay,
 * which spans both requests of the last route. answered judges a reply that arrived, failed
 * reports one that did not.
 */
#include "account/NickNameViewController.h"

#include "account/AccountForm.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakBind.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

NickNameViewController::NickNameViewController()
{
    setTitle(kTitle);
}

NickNameViewController::~NickNameViewController() = default;

void NickNameViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(AccountForm::kBackground);
    field_ = AccountForm::captionedField(
        *view(), Rect(0, 10, view()->bounds().width(), 45), " 昵 称", "请输入昵称", 14);
    field_->setAccessibilityIdentifier("nickname-field");
    doneButton_ = std::make_shared<Button>(Rect(0, 0, 40, 25));
    doneButton_->setImage(Image::named("完成button"));
    doneButton_->setAccessibilityIdentifier("nickname-done");
    doneButton_->addTarget(this, &NickNameViewController::post, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(doneButton_));
}

void NickNameViewController::post()
{
    view()->endEditing(true);
    if (change_.isBusy())
        return;
    const std::string nickname = field_->text();
    if (nickname.empty())
        return OverlayHudHelper::showMsg(kEmpty, *view());
    // Empty text has been refused above, so a name_ that was never set, and is therefore empty,
    // cannot match what was typed.
    if (nickname == name_)
        return OverlayHudHelper::showMsg(kUnchanged, *view());
    hideOverlay();
    overlay_ = ProgressHud::showHUDAddedTo(*view(), true);
    overlay_->setLabelText(kChanging);
    auto& defaults = UserDefaults::standard();
    auto& client = OAuthClient_yunling::sharedClient();
    if (isQlnJump_) {
        const std::string userId = defaults.stringForKey("user_id");
        const std::string qlnUserId = defaults.stringForKey("modifyQln");
        // The launcher takes the locals by reference, so it has to run before start returns; a
        // reply handler runs later and needs its own copies.
        change_.start([&](auto done) { return client.modifyNickName(nickname, userId, qlnUserId, done); },
            [this](ServiceResult<Json> reply) {
                if (!reply.ok())
                    return failed();
                // The empty second argument marks an alias and leaves NICKNAME untouched. It
                // cannot be confused with a real nickname, because empty text never gets this far.
                answered(reply.value(), "");
            });
        return;
    }
    if (LoginerUtil::isInternet())
        return sendUserNickName(nickname, defaults.stringForKey("user_id"));
    const std::string loginName = defaults.stringForKey("login_name");
    const long long userType = textIntValue(defaults.stringForKey("qln_type"));
    change_.start([&](auto done) { return client.qryUcenterBindSchoolPaper(loginName, userType, "1", done); },
        [this, nickname, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: nothing of the next user's is written or changed.
            if (!owner.current())
                return;
            if (!reply.ok())
                return failed();
            const Json* rows = UserCentreReply::entries(reply.value());
            if (!rows) {
                hideOverlay();
                AlertView::show(kNoBindingTitle, kNoBindingMessage, "确定");
                return;
            }
            auto& store = UserDefaults::standard();
            // Only the first entry counts: if the reply lists user ids 7 and 9 in that order, 7 is
            // stored and gets the nickname.
            store.setString("currentUserId", jsonText(rows->front(), "user_id"));
            // This starts change_ again from inside the query's own callback, so a slot that
            // refuses while busy must already be free when that callback runs.
            sendUserNickName(nickname, store.stringForKey("currentUserId"));
        });
}

void NickNameViewController::sendUserNickName(const std::string& nickname, const std::string& userId)
{
    change_.start(
        [&](auto done) { return OAuthClient_yunling::sharedClient().sendUsername(nickname, userId, done); },
        [this, nickname, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: the nickname is not the next user's.
            if (!owner.current())
                return;
            if (!reply.ok())
                return failed();
            answered(reply.value(), nickname);
        });
}

// Takes a reply that arrived but may still be a refusal. A refusal returns before NICKNAME is
// written and leaves the screen open; on success onBack waits for the alert's callback.
void NickNameViewController::answered(const Json& reply, const std::string& storedNickname)
{
    hideOverlay();
    if (!UserCentreReply::succeeded(reply)) {
        AlertView::show(kFailed, UserCentreReply::message(reply), "确定");
        return;
    }
    // Only the user centre's own nickname is kept here; a bound account's alias is not.
    if (!storedNickname.empty())
        UserDefaults::standard().setString("NICKNAME", storedNickname);
    AlertView::show("", kChanged, "确定", {}, bindWeakCall(this, [this](AlertView&, int) { onBack(); }));
}

void NickNameViewController::failed()
{
    hideOverlay();
    OverlayHudHelper::showMsg(kNoNetwork, *view());
}

void NickNameViewController::hideOverlay()
{
    if (overlay_) {
        // The flag goes before hide so that the hidden overlay also leaves its parent view; the
        // reset below makes a repeated call do nothing.
        overlay_->setRemoveFromSuperViewOnHide(true);
        overlay_->hide(true);
        overlay_.reset();
    }
}

} // namespace hs
