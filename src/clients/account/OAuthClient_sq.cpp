/*
 * Sends the password grant to the partner server and hands the caller the reply as an
 * OAuthToken_sq. The grant travels percent-encoded in the query of the path, while the phone's
 * token goes in the form body. One client, built on first use, serves the whole process.
 */
#include "clients/account/OAuthClient_sq.h"

#include "core/PhoneToken.h"
#include "core/ServerConfig.h"

namespace hs {

OAuthClient_sq& OAuthClient_sq::sharedClient()
{
    // The pointer is never deleted, so no static destructor takes the client away at exit while a
    // request is still out.
    static OAuthClient_sq* client = new OAuthClient_sq; // lives for the process
    return *client;
}

OAuthClient_sq::OAuthClient_sq() : ServiceHttpClient(ServerConfig::kPartnerOAuthBaseURL, "application/json")
{
    setDefaultHeader("Content-Type", "application/x-www-form-urlencoded");
}

OAuthClient_sq::Ptr OAuthClient_sq::signIn(
    const std::string& loginName, const std::string& password, Done done)
{
    const platform::QueryItems grant = {{"equip", "ios"}, {"equipSoftware", "1"},
        {"equipVersion", ServerConfig::entry(ServerConfig::kRequestOrigin)}, {"username", loginName},
        {"password", password}, {"grant_type", "password"}, {"scope", "code"},
        {"client_id", ServerConfig::entry(ServerConfig::kPartnerClientId)},
        {"client_secret", ServerConfig::entry(ServerConfig::kPartnerClientSecret)}};
    refreshBaseURL();
    const std::string path = ServerConfig::entry(ServerConfig::kPartnerOAuthPath) + "?"
        + platform::URLEncoding::queryString(grant);
    // The phone the service knows, in the body (an address is logged where a body is not).
    platform::FormFields phone;
    PhoneToken::addTo(phone);
    return call<OAuthToken_sq>(requestWithMethod("POST", path, phone), std::move(done));
}

} // namespace hs
