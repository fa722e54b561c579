/*
 * Fetches the partner community's signed-in user with a GET whose query carries an MD5 signature
 * over the same device fields and token.
 */
#include "clients/account/UserInfoClient_sq.h"

#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"

namespace hs {

UserInfoClient_sq& UserInfoClient_sq::sharedClient()
{
    static UserInfoClient_sq* client = new UserInfoClient_sq; // lives for the process
    return *client;
}

UserInfoClient_sq::UserInfoClient_sq() : ServiceHttpClient(ServerConfig::kPartnerBaseURL, "text/plain") { }

std::string UserInfoClient_sq::signature(const std::string& accessToken)
{
    // The parts are joined without separators, and the secret enters only the digest, not the
    // query. The equip, equipSoftware and v values are written out here and again in getUser_sq,
    // so both places must change together.
    return QLNEncrypt::QLNmd5(
        "equip=iosequipSoftware=1equipVersion=" + ServerConfig::entry(ServerConfig::kRequestOrigin)
        + "access_token=" + accessToken + "v=1.0" + ServerConfig::entry(ServerConfig::kPartnerClientSecret));
}

UserInfoClient_sq::Ptr UserInfoClient_sq::getUser_sq(const std::string& accessToken, Done done)
{
    const platform::FormFields query = {{"equip", "ios"}, {"equipSoftware", "1"},
        {"equipVersion", ServerConfig::entry(ServerConfig::kRequestOrigin)}, {"access_token", accessToken},
        {"sig", signature(accessToken)}, {"v", "1.0"}};
    // The shared client outlives each call, so its base address is refreshed before the request is
    // built.
    refreshBaseURL();
    return call<UserInfo_sq>(
        requestWithMethod("GET", ServerConfig::entry(ServerConfig::kPartnerLoggedInUserPath), query),
        std::move(done));
}

} // namespace hs
