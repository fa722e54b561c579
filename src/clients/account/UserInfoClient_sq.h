#pragma once
// The partner community service: the signed-in user, by a call signed with MD5.
#include "clients/account/UserInfo_sq.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class UserInfoClient_sq : public ServiceHttpClient {
public:
    using Done = std::function<void(ServiceResult<UserInfo_sq>)>;

    static UserInfoClient_sq& sharedClient();

    // GET kPartnerLoggedInUserPath with the device fields, the token, "sig" and "v".
    Ptr getUser_sq(const std::string& accessToken, Done done);

    // The upper-case MD5 of "equip=iosequipSoftware=1equipVersion=<origin>
    // access_token=<token>v=1.0<secret>" (fixed order, not the query's).
    static std::string signature(const std::string& accessToken);

    UserInfoClient_sq(const UserInfoClient_sq&) = delete;
    UserInfoClient_sq& operator=(const UserInfoClient_sq&) = delete;

private:
    UserInfoClient_sq();
};

} // namespace hs
