/*
 * Turns account, binding, nickname, application, order and draw calls into a command name plus
 * form fields and sends them through post(), which leaves judging the reply to the caller. The
 * avatar upload goes its own way, as a multipart request. Each command picks its token from stored
 * sign-in values and says separately whether that token is sent. Some callbacks are wrapped on the
 * way back: to keep the phone's token, to move the application list's cursor, or to silence the
 * draw. The state this class adds is that cursor and its generation.
 */
#include "clients/account/OAuthClient_yunling.h"

#include "core/PhoneToken.h"

#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::Json;

namespace {

// The token sources of the user centre; a missing token counts as the empty text.
std::string yunlingInternetToken()
{
    // Looked up anew for each command and not cached, so a token stored by a later sign-in is
    // picked up by the next command.
    return LoginerUtil::secretForKey("accessToken_net").value_or("");
}

std::string yunlingServiceToken()
{
    return LoginerUtil::accessToken().value_or("");
}

std::string yunlingUserCentreToken()
{
    return LoginerUtil::Token(0).value_or("");
}

// Serves getBindingInfo() and getApply(), whose callers pass no user id although the command needs
// one.
std::string yunlingStoredUserId()
{
    return platform::UserDefaults::standard().stringForKey("user_id");
}

// `done`, after the phone's token the reply hands back is kept (the phone's,
// whoever is signed in by the time the reply lands).
OAuthClient_yunling::Done keepingPhoneToken(OAuthClient_yunling::Done done)
{
    // The wrapper owns `done`, so the callback outlives the call that started the request. A
    // failed result stores no token but still reaches `done`.
    return [done = std::move(done)](ServiceResult<Json> result) {
        if (result)
            PhoneToken::keepFrom(result.value());
        // Runs after the token was stored, so a request started inside `done` is built later than
        // that. The result is moved away only here, once the token has been read from it. Calling
        // an empty std::function would throw, hence the test.
        if (done)
            done(std::move(result));
    };
}

} // namespace

OAuthClient_yunling& OAuthClient_yunling::sharedClient()
{
    static OAuthClient_yunling* client = new OAuthClient_yunling; // lives for the process
    return *client;
}

OAuthClient_yunling::OAuthClient_yunling() : ServiceHttpClient(ServerConfig::kUserCenterBaseURL, "text/plain")
{
}

// The common way out for the form commands. `token` and `sendToken` are separate on purpose of the
// protocol's variants: getBindingInfo() passes a token with false, signIn_login_NO_MD5() an empty
// text with false, and the binding commands pass true even when the stored token is missing and
// the text is empty.
OAuthClient_yunling::Ptr OAuthClient_yunling::post(const std::string& commandType,
    platform::FormFields fields, const std::string& token, bool sendToken, Done done)
{
    return call<Json>(Command::userCenter(commandType, std::move(fields), token, sendToken),
        ResultCheck::None, std::move(done));
}

// Accounts and passwords.

OAuthClient_yunling::Ptr OAuthClient_yunling::signIn_login(
    const std::string& account, const std::string& password, Done done)
{
    // The digest is made here and nowhere further down: the callee sends what it gets, so a plain
    // password handed straight to it would go out undigested.
    return signIn_login_NO_MD5(account, QLNEncrypt::QLNmd5(password), std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::signIn_login_NO_MD5(
    const std::string& account, const std::string& passwordDigest, Done done)
{
    platform::FormFields fields{{"account", account}, {"password", passwordDigest},
        {"phone_model", platform::Device::currentDevice().model()}};
    // Must come before the move into post(), which empties `fields`.
    PhoneToken::addTo(fields);
    return post("login", std::move(fields), "", false, keepingPhoneToken(std::move(done)));
}

// A code request that was sent hands the phone a token, which the code's entry
// names: the phone's tries of the code are then its own.
OAuthClient_yunling::Ptr OAuthClient_yunling::getVerifCode(const std::string& account, Done done)
{
    // Differs from getRegistVerifCode() only in smsType, "3" here and "2" there, so a change to
    // one usually belongs in the other too.
    return post("sendSMSCode", PhoneToken::with({{"account", account}, {"smsType", "3"}}), "", false,
        keepingPhoneToken(std::move(done)));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getRegistVerifCode(const std::string& account, Done done)
{
    return post("sendSMSCode", PhoneToken::with({{"account", account}, {"smsType", "2"}}), "", false,
        keepingPhoneToken(std::move(done)));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::findPass(
    const std::string& account, const std::string& password, const std::string& smsCode, Done done)
{
    // The new password goes out as the same QLNmd5() digest that signIn_login() sends. The two
    // must change together, or a password set here would not match at the next sign-in.
    platform::FormFields fields{
        {"account", account}, {"password", QLNEncrypt::QLNmd5(password)}, {"smsCode", smsCode}};
    PhoneToken::addTo(fields);
    // The code came to the account's number: this phone is the owner's.
    return post("resetPassword", std::move(fields), "", false, keepingPhoneToken(std::move(done)));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::registFindPass(
    const std::string& account, const std::string& password, const std::string& smsCode, Done done)
{
    // Unlike in findPass(), `done` goes to post() unwrapped, so a phone token in this reply is not
    // stored.
    return post("register",
        PhoneToken::with(
            {{"account", account}, {"password", QLNEncrypt::QLNmd5(password)}, {"smsCode", smsCode}}),
        "", false, std::move(done));
}

// The user id is accepted but unused. The fields carry the two digests and the phone's token, and
// the user-centre token is passed with them, as an empty text when none is stored.
OAuthClient_yunling::Ptr OAuthClient_yunling::modifyPassWordWithOldPassWord(
    const std::string& oldPassword, const std::string& newPassword, const std::string&, Done done)
{
    return post("updatePassword",
        PhoneToken::with({{"oldPassword", QLNEncrypt::QLNmd5(oldPassword)},
            {"newPassword", QLNEncrypt::QLNmd5(newPassword)}}),
        yunlingUserCentreToken(), true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::modifyPassWordWithNewPassword(
    const std::string& password, const std::string& qlnUserId, Done done)
{
    // The user centre keeps the service password to hand it back to the internet
    // account later; the protocol wants it as it is.
    // The phone's token: strangers guessing the account's password never hold
    // back the sign-in chain's copy of it.
    return post("updateQlnPass", PhoneToken::with({{"passwd", password}, {"userid", qlnUserId}}),
        yunlingServiceToken(), true, std::move(done));
}

// Bindings.

OAuthClient_yunling::Ptr OAuthClient_yunling::myBindingSchoolPaper(const std::string& qlnUserId,
    const std::string& password, const std::string& qlnType, const std::string& nickName,
    const std::string& phone, const std::string& flag, const std::string& userId, const std::string& userType,
    Done done)
{
    // An empty argument still makes its field here, unlike in modifyNickName(), which leaves out
    // absent values.
    return post("bindQlnUserInfo",
        PhoneToken::with(
            {{"flag", flag}, {"userId", userId}, {"userType", userType}, {"qlnUserId", qlnUserId},
                {"qlnPassword", password}, {"qlnType", qlnType}, {"nickName", nickName}, {"phone", phone}}),
        yunlingInternetToken(), true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::myUnbindSchoolPaper(const std::string& qlnUserId,
    const std::string& openId, const std::string& userId, const std::string& flag,
    const std::string& userType, Done done)
{
    // No password is part of this command and no phone token is added, unlike in
    // myBindingSchoolPaper().
    return post("unbindQlnUserInfo",
        {{"flag", flag}, {"userType", userType}, {"qlnUserId", qlnUserId}, {"openId", openId},
            {"userId", userId}},
        yunlingInternetToken(), true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::exchangeSchoolPaper(const std::string& qlnUserId,
    const std::string& openId, const std::string& userId, long long userType, const std::string& flag,
    Done done)
{
    // The user type arrives as a number and leaves as decimal text, 2 as "2", because form fields
    // hold texts. myBindingSchoolPaper() takes it as text already.
    return post("updateUserBind",
        {{"flag", flag}, {"qlnUserId", qlnUserId}, {"openId", openId}, {"userId", userId},
            {"userType", std::to_string(userType)}},
        yunlingInternetToken(), true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::signIn(const std::string& phone, Done done)
{
    // This lookup and qryUcenterBindSchoolPaper() go under autoToken(), not under the internet
    // token of the other binding commands, so the token cannot be moved into a shared helper for
    // all of them.
    return post("qryUserInfo", {{"phone", phone}}, LoginerUtil::autoToken(), true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getBindSchoolPaper(
    const std::string& userId, const std::string& flag, long long userType, Done done)
{
    return post("getBindUserInfo",
        {{"userId", userId}, {"flag", flag}, {"userType", std::to_string(userType)}}, yunlingInternetToken(),
        true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getBindSchoolPaperLogin(
    const std::string& userId, const std::string& flag, long long userType, Done done)
{
    // Same command, fields and token as getBindSchoolPaper(); a change there reaches callers of
    // both names.
    return getBindSchoolPaper(userId, flag, userType, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::qryUcenterBindSchoolPaper(
    const std::string& qlnUserId, long long userType, const std::string& flag, Done done)
{
    // PasswordChange::queryBinding() depends on this command: it passes the stored sign-in name,
    // the stored type and flag "1", then takes "user_id" from the first row of the reply.
    return post("qryUcenterBindUserInfo",
        {{"qlnUserId", qlnUserId}, {"userType", std::to_string(userType)}, {"flag", flag}},
        LoginerUtil::autoToken(), true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::queryQlnUserInfo(const std::string& userId, Done done)
{
    return post("queryQlnUserInfo", {{"userId", userId}}, yunlingInternetToken(), true, std::move(done));
}

// Nicknames.

OAuthClient_yunling::Ptr OAuthClient_yunling::sendUsername(
    const std::string& nickName, const std::string& userId, Done done)
{
    // Both fields are sent even when empty, whereas modifyNickName() can leave its fields out.
    return post("updateUserNickName", {{"nickName", nickName}, {"userId", userId}}, yunlingInternetToken(),
        true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::modifyNickName(const std::optional<std::string>& nickName,
    const std::optional<std::string>& userId, const std::optional<std::string>& qlnUserId, Done done)
{
    // Absent and empty differ here. With nickName "" and no qlnUserId, the form holds an empty
    // "nickName" and has no "qlnUserId" key at all.
    platform::FormFields fields;
    if (nickName)
        fields["nickName"] = *nickName;
    if (userId)
        fields["userId"] = *userId;
    if (qlnUserId)
        fields["qlnUserId"] = *qlnUserId;
    // Read directly and not through yunlingInternetToken(), which turns a missing token into ""
    // and so hides whether there is one. has_value() then decides whether the token is sent.
    auto token = LoginerUtil::secretForKey("accessToken_net");
    return post(
        "updateQlnNickname", std::move(fields), token.value_or(""), token.has_value(), std::move(done));
}

// Partner applications.

OAuthClient_yunling::Ptr OAuthClient_yunling::getBindingInfo(const std::string& appId, Done done)
{
    // The user id is read from the stored defaults when the command is built, so it speaks for
    // whoever is signed in at that moment.
    return post("queryOpenUser", {{"appId", appId}, {"userId", yunlingStoredUserId()}},
        yunlingUserCentreToken(), false, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getEmpower(long long appId, Done done)
{
    return post("apiList", {{"appId", std::to_string(appId)}, {"scope", ""}}, yunlingUserCentreToken(), false,
        std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getApply(long long appId, const std::string& apiIds, Done done)
{
    // `apiIds` goes out as one ready text; joining several ids is the caller's task.
    return post("appGrant",
        {{"appId", std::to_string(appId)}, {"userId", yunlingStoredUserId()}, {"api_ids", apiIds}},
        yunlingUserCentreToken(), false, std::move(done));
}

// The page size is fixed at "10" because the reply handler takes row index 9 as the last of a full
// page; changing one means changing the other. The lambda may hold a bare `this`, since the
// constructor is private and sharedClient() never deletes its instance. The generation is copied
// at sending time, to be compared when the reply lands.
OAuthClient_yunling::Ptr OAuthClient_yunling::getApplist(
    const std::string&, const std::string&, const std::string&, const std::string&, Done done)
{
    // Before a full page has set the cursor the list starts at "0".
    return post("appList", {{"app_type", "2"}, {"pageSize", "10"}, {"id", lastMsgID_.value_or("0")}},
        yunlingServiceToken(), false,
        [this, done = std::move(done), generation = cursorGeneration_](ServiceResult<Json> result) {
            // `done` gets a copy, because the result is read again below. It runs before the
            // cursor moves, so the next page must be asked for after `done` has returned, not from
            // inside it. A `done` that signs the user out raises the generation in time for the
            // check that follows.
            if (done)
                done(result);
            // For example, a page asked for at generation 0 lands after forgetAppListCursor() has
            // made it 1. The numbers differ, lastMsgID_ stays unset, and the next user's list
            // starts at "0".
            if (!result || generation != cursorGeneration_)
                return; // the page of a user who has left moves no cursor
            const Json* data = platform::jsonFind(result.value(), "data");
            // Only a full page moves the cursor. Ten rows store the "appId" of index 9; seven rows
            // leave the cursor where it was, so the next call asks from the same place again. The
            // size test also keeps index 9 in range.
            if (data && data->is_array() && data->size() >= 10)
                lastMsgID_ = platform::jsonText((*data)[9], "appId");
        });
}

// Subscribed services and orders.

OAuthClient_yunling::Ptr OAuthClient_yunling::sendPhoneNum(const std::string& phone, Done done)
{
    // The two overloads are different commands, not one with an optional filter: adding an appId
    // switches from "queryMyAppsIndex" to "getAppDesOrders".
    return post("queryMyAppsIndex", {{"phone", phone}}, yunlingUserCentreToken(), true, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::sendPhoneNum(
    const std::string& phone, const std::string& appId, Done done)
{
    return post("getAppDesOrders", {{"phone", phone}, {"appId", appId}}, yunlingUserCentreToken(), true,
        std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::backOrderWithPhoneNum(
    const std::string& phone, const std::string& funcode, const std::string& isOrder, Done done)
{
    // Goes under the internet token, whereas the two lookups above use the user-centre token.
    return post("addPayOrder", {{"phone", phone}, {"funcode", funcode}, {"isOrder", isOrder}},
        yunlingInternetToken(), true, std::move(done));
}

// Avatar.

OAuthClient_yunling::Ptr OAuthClient_yunling::modifyIconWithFileupload(
    const std::shared_ptr<const platform::Image>& image, const std::string& userId, Done done)
{
    // When no internet token is stored, the empty text is passed on and still marked as to be
    // sent.
    return modifyIconWithFileupload(image, userId, yunlingInternetToken(), std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::modifyIconWithFileupload(
    const std::shared_ptr<const platform::Image>& image, const std::string& userId, const std::string& token,
    Done done)
{
    // The envelope is built here and not by post(), because its fields must become text parts of a
    // multipart body. Without an envelope nothing is sent, and `done` is handed the failure
    // instead.
    auto fields = ServiceEnvelope::userCenterFields("updateUserInfo", {{"userId", userId}}, token, true);
    if (!fields)
        return failCall(std::move(done), "The request could not be enciphered.");
    std::string jpeg;
    // A null image leaves `jpeg` empty; the file part is still added, with no bytes in it.
    if (image) {
        auto bytes = image->jpegData(0.1);
        jpeg.assign(bytes.begin(), bytes.end());
    }
    // Text parts in the form encoder's key order, then the picture.
    platform::MultipartFormData form(platform::MultipartFormData::randomBoundary());
    for (const auto& [name, value] : *fields)
        form.appendField(name, value);
    form.appendFile("fileupload", "pic.jpg", "image/jpg", std::move(jpeg));
    // A client of its own: no reply reader and no "Accept" header of the shared one.
    platform::HttpClient uploader(ServerConfig::entry(ServerConfig::kUserCenterBaseURL));
    // The temporary client only builds the request and this one sends it, which is why `uploader`
    // can be a local.
    return callRaw<Json>(uploader.multipartFormRequest("POST", "", form), std::move(done));
}

// Lucky draw.

OAuthClient_yunling::Ptr OAuthClient_yunling::luckyDraw(const std::string& commandType, const std::string& dn,
    const std::string& userId, const std::string& flag, long long userType, Done done)
{
    // The request goes out whoever is signed in; the test for hiding runs when the reply lands, so
    // a change of account in between counts. A silenced `done` is not called even for a failure,
    // so a caller must not depend on it to close an overlay.
    return post(commandType,
        {{"dn", dn}, {"userId", userId}, {"flag", flag}, {"userType", std::to_string(userType)}},
        yunlingInternetToken(), true, [done = std::move(done)](ServiceResult<Json> result) {
            // The store's reviewers never see the draw: the request ends without a word.
            if (LoginerUtil::isHideForAppstores() || !done)
                return;
            done(std::move(result));
        });
}

OAuthClient_yunling::Ptr OAuthClient_yunling::isMojingEnd(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    return luckyDraw("isMojinEnd", dn, userId, flag, userType, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getMoJinMenu(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    return luckyDraw("getMojinMenu", dn, userId, flag, userType, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::moJinChouJiang(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    return luckyDraw("mojinChoujiang", dn, userId, flag, userType, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getMOjinLeftTimes(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    // The trailing "2" matters: without it this would send the command of moJinChouJiang().
    return luckyDraw("mojinChoujiang2", dn, userId, flag, userType, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getMojinResult(
    const std::string& dn, const std::string& userId, const std::string& flag, long long userType, Done done)
{
    return luckyDraw("getMojinResult", dn, userId, flag, userType, std::move(done));
}

OAuthClient_yunling::Ptr OAuthClient_yunling::getReward(const std::string& dn, const std::string& userId,
    const std::string&, const std::string& userType, Done done)
{
    // Calls post() directly because luckyDraw() would mark the token as to be sent, take the flag
    // from the caller and want a numeric user type.
    return post("myRewardResult", {{"dn", dn}, {"flag", "1"}, {"userId", userId}, {"userType", userType}},
        yunlingInternetToken(), false, std::move(done));
}

} // namespace hs
