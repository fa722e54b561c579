#include "clients/account/OAuthClient.h"

#include "core/PhoneToken.h"

#include "core/QLNEncrypt.h"
#include "core/SNUser.h"
#include "core/ServerConfig.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Device.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::Json;

OAuthClient& OAuthClient::sharedClient()
{
    static OAuthClient* client = new OAuthClient; // lives for the process
    return *client;
}

OAuthClient::OAuthClient() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "text/plain") { }

platform::FormFields OAuthClient::deviceFields()
{
    const auto& device = platform::Device::currentDevice();
    // The service's own pattern, letters as it writes them (minutes where the month
    // would be, a 12-hour clock, and an "i" that is no field).
    return {{"phone_model", device.model()}, {"phone_system", device.systemVersion()}, {"login_imei", ""},
        {"login_key", platform::DateFormat::format(platform::WallClock::now(), "yyyymmddhhmiss")}};
}

namespace {

platform::FormFields oauthSignInFields(const std::string& loginName, const std::string& password)
{
    platform::FormFields fields = OAuthClient::deviceFields();
    fields["username"] = loginName;
    fields["password"] = QLNEncrypt::QLNmd5(password); // upper-case already
    fields["classid"] = "0";
    // A phone the service knows signs in under its own count, whatever strangers
    // send for the account (a change from the protocol's form).
    PhoneToken::addTo(fields);
    return fields;
}

// A mapper record for a completion that wants the record or nothing.
template<class T>
std::function<void(ServiceResult<T>)> oauthRecordOrNothing(
    std::function<void(std::optional<T>)> completion, std::function<void()> unreadable)
{
    return [completion = std::move(completion), unreadable = std::move(unreadable)](ServiceResult<T> result) {
        // An answer that is not the record calls nothing back: taken for "no
        // record", a failed version check would read as "up to date" and failed
        // counts as zeros.
        if (!result && result.error().isReplyWithoutRecord()) {
            if (unreadable)
                unreadable();
            return;
        }
        if (!completion)
            return;
        if (result)
            completion(std::move(result.value()));
        else
            completion(std::nullopt);
    };
}

} // namespace

OAuthClient::Ptr OAuthClient::signIn(
    const std::string& loginName, const std::string& password, Done<OAuthToken_new> done)
{
    return call<OAuthToken_new>(
        Command::terminal("login", oauthSignInFields(loginName, password), std::string()), ResultCheck::None,
        std::move(done));
}

OAuthClient::Ptr OAuthClient::signIn_other(
    const std::string& loginName, const std::string& password, Done<UserInfo> done)
{
    // The raw reply is kept beside the record so that the current user is stored
    // from it on the main loop before the caller sees the record.
    auto reply = std::make_shared<Json>();
    ReplyReader<UserInfo> reader = [reply](const Json& value) -> std::optional<UserInfo> {
        *reply = value;
        return UserInfo::fromDict(value);
    };
    return call<UserInfo>(
        Command::terminal("login2", oauthSignInFields(loginName, password), std::string()), ResultCheck::None,
        [reply, done = std::move(done)](ServiceResult<UserInfo> result) {
            if (result && reply->is_object())
                SNUser::storeUser(*reply);
            // The phone's, whoever is signed in by the time the reply lands.
            if (result)
                PhoneToken::keepFrom(*reply);
            if (done)
                done(std::move(result));
        },
        std::move(reader));
}

OAuthClient::Ptr OAuthClient::getUserInfo(const std::string&, Done<UserInfo> done)
{
    platform::FormFields fields = deviceFields();
    fields["classid"] = "0";
    return call<UserInfo>(
        Command::service("getuserinfo", std::move(fields)), ResultCheck::None, std::move(done));
}

OAuthClient::Ptr OAuthClient::getNoticenumWithCompletion(
    std::function<void(std::optional<NoticeNumModel>)> completion, std::function<void()> unreadable)
{
    return call<NoticeNumModel>(Command::service("getnoticenum", {{"v", "1.0"}}), ResultCheck::None,
        oauthRecordOrNothing(std::move(completion), std::move(unreadable)));
}

OAuthClient::Ptr OAuthClient::checkVersion(
    std::function<void(std::optional<CheckVersionModel>)> completion, std::function<void()> unreadable)
{
    const std::string clientInfo = "YN," + ServerConfig::entry(ServerConfig::kClientVersionCode) + ",i01";
    // Signed in, the check is the user's own call and carries the session: the
    // service keeps a user's calls apart from its address's anonymous ones, which
    // many users behind one address share. Before a session it goes anonymous.
    return call<CheckVersionModel>(Command::terminal("uploadversion", {{"clientinfo", clientInfo}},
                                       ServiceEnvelope::storedServiceToken().value_or("")),
        ResultCheck::None, oauthRecordOrNothing(std::move(completion), std::move(unreadable)));
}

OAuthClient::Ptr OAuthClient::modifyNickName(const std::optional<std::string>& nickName,
    const std::optional<std::string>& userId, const std::optional<std::string>& qlnUserId, Done<Json> done)
{
    platform::FormFields fields;
    if (nickName)
        fields["nickName"] = *nickName;
    if (userId)
        fields["userId"] = *userId;
    if (qlnUserId)
        fields["qlnUserId"] = *qlnUserId;
    const auto token = ServiceEnvelope::storedServiceToken();
    if (token)
        fields["token"] = *token;
    // The session also goes in the envelope, as in every call of a signed-in user.
    return call<Json>(Command::terminal("updateQlnNickname", std::move(fields), token.value_or("")),
        ResultCheck::None, [done = std::move(done)](ServiceResult<Json> result) {
            const bool changed
                = result && platform::describe(platform::jsonFind(result.value(), "result")) == "1";
            platform::Log::line(changed ? "青澜修改昵称成功" : "青澜修改昵称失败");
            if (done)
                done(std::move(result));
        });
}

OAuthClient::Ptr OAuthClient::modifyPassWordWithNewPassword(
    const std::string& newPassword, const std::string& oldPassword, Done<Json> done)
{
    auto newCipher = QLNEncrypt::encodeDES(newPassword);
    auto oldCipher = QLNEncrypt::encodeDES(oldPassword);
    if (!newCipher || !oldCipher)
        return failCall(std::move(done), "The password could not be enciphered.");
    return call<Json>(
        Command::service("setpwd",
            PhoneToken::with({{"new_pwd", *newCipher}, {"original_pwd", *oldCipher}, {"flag", "0"}})),
        ResultCheck::None, std::move(done));
}

} // namespace hs
