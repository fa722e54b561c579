#pragma once
// The partner community service's OAuth server: the password grant.
#include "clients/account/OAuthToken_sq.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class OAuthClient_sq : public ServiceHttpClient {
public:
    using Done = std::function<void(ServiceResult<OAuthToken_sq>)>;

    static OAuthClient_sq& sharedClient();

    // Bodiless POST of the grant (device fields, user, client credentials) in the
    // query of kPartnerOAuthPath; every value is percent-encoded, so no character
    // of a password can cut or add a parameter.
    Ptr signIn(const std::string& loginName, const std::string& password, Done done);

    OAuthClient_sq(const OAuthClient_sq&) = delete;
    OAuthClient_sq& operator=(const OAuthClient_sq&) = delete;

private:
    OAuthClient_sq();
};

} // namespace hs
