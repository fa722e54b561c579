#include "clients/account/UserClient.h"

#include "core/PhoneToken.h"

#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <memory>

namespace hs {

UserClient& UserClient::sharedClient()
{
    static UserClient* client = new UserClient(ServerConfig::kTerminalBaseURL); // lives for the process
    return *client;
}

UserClient::UserClient(int baseEntry) : ServiceHttpClient(baseEntry, "application/json") { }

UserClient::Ptr UserClient::getdentify(const std::string& loginName, Done done)
{
    // A request that was sent hands the phone a token (the one it named when the
    // service knows it), which the code's entry names: the phone's tries of the
    // code are then its own, whatever others at its address send.
    auto reply = std::make_shared<platform::Json>();
    ReplyReader<ResultMsg> reader = [reply](const platform::Json& value) -> std::optional<ResultMsg> {
        *reply = value;
        return ResultMsg::fromDict(value);
    };
    return call<ResultMsg>(
        Command::terminal("getdentify", PhoneToken::with({{"username", loginName}}), std::string()),
        ResultCheck::None,
        [reply, done = std::move(done)](ServiceResult<ResultMsg> result) {
            if (result)
                PhoneToken::keepFrom(*reply);
            if (done)
                done(std::move(result));
        },
        std::move(reader));
}

UserClient::Ptr UserClient::send_pwd(const std::string& loginName, const std::string& code,
    const std::string& newPassword, const std::string& userType, Done done)
{
    return sendPassword(loginName, code, newPassword, userType, std::move(done));
}

UserClient::Ptr UserClient::send_pwd2(const std::string& loginName, const std::string& code,
    const std::string& newPassword, const std::string& userType, Done done)
{
    // The client lives until its request has ended.
    auto client = std::make_shared<UserClient>(ServerConfig::kTerminalBaseURL2);
    return client->sendPassword(loginName, code, newPassword, userType,
        [client, done = std::move(done)](ServiceResult<ResultMsg> result) mutable {
            if (done)
                done(std::move(result));
            client.reset();
        });
}

UserClient::Ptr UserClient::sendPassword(const std::string& loginName, const std::string& code,
    const std::string& newPassword, const std::string& userType, Done done)
{
    auto cipher = QLNEncrypt::encodeDES(newPassword);
    if (!cipher)
        return failCall(std::move(done), "The password could not be enciphered.");
    platform::FormFields fields{
        {"username", loginName}, {"usertype", userType}, {"dentify", code}, {"newpassword", *cipher}};
    PhoneToken::addTo(fields);
    // The raw reply is kept beside the record for the phone's token it hands back.
    auto reply = std::make_shared<platform::Json>();
    ReplyReader<ResultMsg> reader = [reply](const platform::Json& value) -> std::optional<ResultMsg> {
        *reply = value;
        return ResultMsg::fromDict(value);
    };
    return call<ResultMsg>(
        Command::service("send_pwd", std::move(fields)), ResultCheck::None,
        [reply, done = std::move(done)](ServiceResult<ResultMsg> result) {
            if (result) {
                platform::Log::line("result = " + platform::describe(result->result));
                // The code came to the account's number: this phone is the owner's,
                // and its sign-ins from now on are known.
                PhoneToken::keepFrom(*reply);
            } else {
                platform::Log::line("set password failure,reason = " + result.error().netError.message);
            }
            if (done)
                done(std::move(result));
        },
        std::move(reader));
}

UserClient::Ptr UserClient::setpwd(const std::string& oldPassword, const std::string& newPassword, Done done)
{
    auto oldCipher = QLNEncrypt::encodeDES(oldPassword);
    auto newCipher = QLNEncrypt::encodeDES(newPassword);
    if (!oldCipher || !newCipher)
        return failCall(std::move(done), "The password could not be enciphered.");
    return call<ResultMsg>(
        Command::service("setpwd", PhoneToken::with({{"original_pwd", *oldCipher}, {"new_pwd", *newCipher}})),
        ResultCheck::None, std::move(done));
}

} // namespace hs
