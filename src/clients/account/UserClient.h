#pragma once
// The service terminal's password client for users who are not signed in: the
// verification code ("getdentify"), a new password with that code ("send_pwd",
// also through the second terminal address) and a change given the old one
// ("setpwd"). Passwords travel enciphered with the envelope key; replies become
// ResultMsg records whatever their "result".
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class UserClient : public ServiceHttpClient {
public:
    using Done = std::function<void(ServiceResult<ResultMsg>)>;

    static UserClient& sharedClient();

    // "getdentify" with "extend" of "".
    Ptr getdentify(const std::string& loginName, Done done);
    // "send_pwd" with the stored service token (absent as "(null)").
    Ptr send_pwd(const std::string& loginName, const std::string& code, const std::string& newPassword,
        const std::string& userType, Done done);
    // The same command to kTerminalBaseURL2, through a client made for the call.
    static Ptr send_pwd2(const std::string& loginName, const std::string& code,
        const std::string& newPassword, const std::string& userType, Done done);
    // "setpwd" (no "flag", unlike the service-account client's).
    Ptr setpwd(const std::string& oldPassword, const std::string& newPassword, Done done);

    explicit UserClient(int baseEntry);
    UserClient(const UserClient&) = delete;
    UserClient& operator=(const UserClient&) = delete;

private:
    Ptr sendPassword(const std::string& loginName, const std::string& code, const std::string& newPassword,
        const std::string& userType, Done done);
};

} // namespace hs
