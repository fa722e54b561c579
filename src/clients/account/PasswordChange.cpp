/*
 * Runs one password change as a chain of requests and reports an outcome, a message and the
 * account's name. start() picks the chain: an internet password goes through updatePassword(),
 * preceded by queryBinding() under a service sign-in, and a service password through setpwd() and
 * then updateQlnPass(). Each reply handler asks ownerLeft() first, so a reply for an account that
 * has left stores nothing. The new password is stored locally only after the server has accepted
 * it. Between requests the pending callback's shared_ptr keeps the object alive.
 */
#include "clients/account/PasswordChange.h"

#include "clients/account/OAuthClient.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/SUser.h"
#include "core/SUserDB.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::Json;

namespace {


platform::UserDefaults& passwordChangeDefaults()
{
    return platform::UserDefaults::standard();
}

// Puts the password into one slot of the saved sign-in `name`, keeping the other
// slot and the save flag; a missing row is made only when `create`.
void passwordChangeSaveSlot(const std::string& name, bool serviceSlot, const std::string& password, bool create)
{
    // Without a name there is no row to look for, and saving one would leave a nameless entry.
    if (name.empty())
        return;
    SUserDB db;
    db.createDataBase();
    SUser user;
    bool found = false;
    for (const SUser& saved : db.findWithUid("", 10000))
        if (saved.name == name) {
            user = saved;
            found = true;
            break;
        }
    if (!found && !create)
        return;
    user.uid.clear();
    user.name = name;
    // An existing flag is kept, so a row that says "no" still says "no" afterwards; only a new or
    // flagless row gets "yes".
    if (user.isSavePwd.empty())
        user.isSavePwd = "yes";
    (serviceSlot ? user.desc : user.desc_net) = password;
    // Deleting first keeps the name from having two rows, and the copy in `user` carries the other
    // slot across. With desc "a" and desc_net "b", a service change to "c" saves desc "c" and
    // desc_net "b".
    db.deleteUserWithName(name);
    db.saveUser(user);
}

} // namespace

PasswordChange::PasswordChange(std::string oldPassword, std::string newPassword, std::function<void(Result)> done)
    : old_(std::move(oldPassword)), new_(std::move(newPassword)), done_(std::move(done))
{
}

void PasswordChange::start(const std::string& oldPassword, const std::string& newPassword, bool isQlnJump,
    std::function<void(Result)> done)
{
    // shared_from_this() in the request methods needs an owning shared_ptr to exist already, so
    // the object cannot live on the stack. This pointer ends with start(); from then on the
    // callbacks hold the object.
    std::shared_ptr<PasswordChange> change(new PasswordChange(oldPassword, newPassword, std::move(done)));
    auto& defaults = passwordChangeDefaults();
    const std::string signedIn = defaults.stringForKey("login_name");
    if (LoginerUtil::isInternet()) {
        if (isQlnJump) {
            const std::string picked = defaults.stringForKey("modifyQln");
            change->account_ = std::string(kServiceAccount) + " " + picked;
            if (picked.empty() || picked != signedIn)
                // Not the account the terminal signed in as: "setpwd" would change that one.
                return change->finish(Outcome::Refused, "请先切换到" + change->account_ + "，再修改它的密码");
            change->setpwd(picked);
        } else {
            change->account_ = std::string(kInternetAccount) + " " + defaults.stringForKey("KEY_loginName_NOW");
            change->updatePassword(defaults.stringForKey("user_id"));
        }
    } else {
        // Under a service sign-in the service account is the signed-in one, so no comparison of
        // names is needed. The internet account is reached through its binding, which must be
        // asked for first.
        if (isQlnJump) {
            change->account_ = std::string(kServiceAccount) + " " + signedIn;
            change->setpwd(signedIn);
        } else {
            change->account_ = std::string(kInternetAccount) + " " + defaults.stringForKey("tel");
            change->queryBinding();
        }
    }
}

void PasswordChange::queryBinding()
{
    auto& defaults = passwordChangeDefaults();
    OAuthClient_yunling::sharedClient().qryUcenterBindSchoolPaper(defaults.stringForKey("KEY_loginName_NOW"),
        platform::textIntValue(defaults.stringForKey("qln_type")), "1",
        [self = shared_from_this()](ServiceResult<Json> reply) {
            if (self->ownerLeft())
                return;
            if (!reply.ok())
                return self->finish(Outcome::NoNetwork);
            // front() below needs at least one row, so entries() has to answer null for an empty
            // list.
            const Json* rows = UserCentreReply::entries(reply.value());
            if (!rows)
                return self->finish(Outcome::NoBinding);
            // The reply names the bound account's number, which the sign-in
            // stored too; the reply's is the one whose password changes.
            if (std::string number = platform::jsonText(reply.value(), "dn"); !number.empty())
                self->account_ = std::string(kInternetAccount) + " " + number;
            auto& store = passwordChangeDefaults();
            // Kept under a key of its own, so the signed-in user's "user_id" stays untouched. When
            // several rows come back, the first one counts.
            store.setString("currentUserId", platform::jsonText(rows->front(), "user_id"));
            self->updatePassword(store.stringForKey("currentUserId"));
        });
}

void PasswordChange::updatePassword(const std::string& userId)
{
    OAuthClient_yunling::sharedClient().modifyPassWordWithOldPassWord(
        old_, new_, userId, [self = shared_from_this()](ServiceResult<Json> reply) {
            if (self->ownerLeft())
                return;
            if (!reply.ok())
                return self->finish(Outcome::NoNetwork);
            if (!UserCentreReply::succeeded(reply.value()))
                return self->finish(Outcome::Refused, UserCentreReply::message(reply.value()));
            // Stored before finish(), so `done` already finds the new password in place.
            self->storeInternetPassword();
            self->finish(Outcome::Changed);
        });
}

void PasswordChange::setpwd(const std::string& qlnUserId)
{
    // The order is new, then old, the reverse of the call in updatePassword(). Both are plain
    // strings, so a swap would compile.
    OAuthClient::sharedClient().modifyPassWordWithNewPassword(
        new_, old_, [self = shared_from_this(), qlnUserId](ServiceResult<Json> reply) {
            if (self->ownerLeft())
                return;
            if (!reply.ok())
                return self->finish(Outcome::NoNetwork);
            const Json& body = reply.value();
            // is_object() is asked first, so a null or array reply counts as refused without a
            // look for "result".
            if (!body.is_object() || platform::describe(platform::jsonFind(body, "result")) != "1") {
                // The terminal says why in "desc".
                std::string why = UserCentreReply::message(body);
                return self->finish(Outcome::Refused, why.empty() ? platform::jsonText(body, "desc") : why);
            }
            // The service has accepted the password by now, so the local copies follow at once and
            // do not wait for the user centre. If the next request fails, they still match the
            // service.
            self->storeServicePassword();
            self->updateQlnPass(qlnUserId);
        });
}

void PasswordChange::updateQlnPass(const std::string& qlnUserId)
{
    OAuthClient_yunling::sharedClient().modifyPassWordWithNewPassword(
        new_, qlnUserId, [self = shared_from_this()](ServiceResult<Json> reply) {
            if (self->ownerLeft())
                return;
            // The service password has already changed at this point, so a failed or refused
            // update of the user centre's copy is reported as PartlyChanged, not as NoNetwork or
            // Refused.
            if (!reply.ok())
                return self->finish(Outcome::PartlyChanged);
            if (!UserCentreReply::succeeded(reply.value()))
                return self->finish(Outcome::PartlyChanged, UserCentreReply::message(reply.value()));
            self->finish(Outcome::Changed);
        });
}

void PasswordChange::storeServicePassword()
{
    // "setpwd" changes the password of the signed-in service account.
    auto& defaults = passwordChangeDefaults();
    const std::string account = defaults.stringForKey("login_name");
    SNUser::setpwd(new_);
    // True when the service account is also the one the app signed in with: for a service sign-in
    // with both names "A", the current password changes and a missing saved row is made. Under an
    // internet sign-in the current password belongs to another account, so only an existing row is
    // updated.
    const bool launchAccount = !LoginerUtil::isInternet() && defaults.stringForKey("KEY_loginName_NOW") == account;
    if (launchAccount)
        LoginerUtil::setPasswordNow(new_);
    passwordChangeSaveSlot(account, true, new_, launchAccount);
    defaults.synchronize();
}

void PasswordChange::storeInternetPassword()
{
    auto& defaults = passwordChangeDefaults();
    SNUser::setpwd_net(new_);
    // An internet sign-in owns the current password, so that changes too and a missing saved row
    // is made. Under a service sign-in the current password stays as it is.
    if (LoginerUtil::isInternet()) {
        const std::string account = defaults.stringForKey("KEY_loginName_NOW");
        LoginerUtil::setPasswordNow(new_);
        passwordChangeSaveSlot(account, false, new_, true);
    } else {
        // The user-centre account of a service sign-in is saved, if at all, under its number.
        passwordChangeSaveSlot(defaults.stringForKey("tel"), false, new_, false);
    }
    defaults.synchronize();
}

// More than a question: when the owner has left it also ends the change, so a handler that gets
// true must return without calling finish() or storing anything.
bool PasswordChange::ownerLeft()
{
    if (owner_.current())
        return false;
    finish(Outcome::NoNetwork);
    return true;
}

void PasswordChange::finish(Outcome outcome, const std::string& message)
{
    // The callback is moved into a local, so what it captured is released when finish() returns
    // and not with the last shared_ptr. An empty callback is skipped.
    if (auto done = std::move(done_))
        done(Result{outcome, message, account_});
}

} // namespace hs
