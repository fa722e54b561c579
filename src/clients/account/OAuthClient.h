#pragma once
// The service terminal's client of the service account: sign-in ("login",
// "login2"), the user record, the per-kind unread counts, the version check, and
// the service password and nickname changes. Replies reach the caller whatever
// their "result": the sign-in chains and screens judge them.
#include "clients/account/CheckVersionModel.h"
#include "core/OAuthToken_new.h"
#include "core/ServiceHttpClient.h"
#include "core/UserInfo.h"
#include "clients/familyschool/NoticeNumModel.h"

#include <functional>
#include <optional>
#include <string>

namespace hs {

class OAuthClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static OAuthClient& sharedClient();

    // "login": the MD5 digest of the password, device fields, "extend" of "".
    Ptr signIn(const std::string& loginName, const std::string& password, Done<OAuthToken_new> done);
    // "login2": as "login"; the reply (a JSON object) becomes the current user
    // (SNUser::storeUser) before `done` sees its UserInfo.
    Ptr signIn_other(const std::string& loginName, const std::string& password, Done<UserInfo> done);
    // "getuserinfo" with the stored service token; the user name is not sent.
    Ptr getUserInfo(const std::string& userName, Done<UserInfo> done);
    // "getnoticenum" with "v" "1.0". `completion` gets the record, or nothing when
    // no answer could be read (transport, status, no JSON). An answer that is not
    // the record calls `completion` not at all; `unreadable` (optional) hears of
    // it, for a caller that must close something (an overlay, a branch).
    Ptr getNoticenumWithCompletion(
        std::function<void(std::optional<NoticeNumModel>)> completion, std::function<void()> unreadable = {});
    // "uploadversion" with "clientinfo" "YN,<kClientVersionCode>,i01" and "extend" of "".
    // `completion` and `unreadable` as for "getnoticenum".
    Ptr checkVersion(std::function<void(std::optional<CheckVersionModel>)> completion,
        std::function<void()> unreadable = {});
    // "updateQlnNickname" with the stored service token as "token"; an absent value
    // leaves its key out. The outcome goes to the console; `done` gets the reply.
    Ptr modifyNickName(const std::optional<std::string>& nickName, const std::optional<std::string>& userId,
        const std::optional<std::string>& qlnUserId, Done<platform::Json> done);
    // "setpwd": both passwords enciphered with the envelope key, "flag" "0".
    Ptr modifyPassWordWithNewPassword(
        const std::string& newPassword, const std::string& oldPassword, Done<platform::Json> done);

    // The device fields of the sign-in and user-record commands: "phone_model",
    // "phone_system", "login_imei" (empty) and "login_key" (the local time).
    static platform::FormFields deviceFields();

    OAuthClient(const OAuthClient&) = delete;
    OAuthClient& operator=(const OAuthClient&) = delete;

private:
    OAuthClient();
};

} // namespace hs
