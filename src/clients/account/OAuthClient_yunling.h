#pragma once
// The client of the unified user centre: internet accounts (sign-in, codes,
// registration, passwords), their bindings to service accounts, nicknames, the
// partner applications, subscribed services and orders, the avatar upload and the
// wire form of the lucky-draw commands. Every reply the reader accepts reaches
// `done` as it came, whatever its "ret": callers judge it. The lucky-draw
// commands stay silent while a review account is signed in.
#include "core/ServiceHttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

namespace hs {

class OAuthClient_yunling : public ServiceHttpClient {
public:
    using Done = std::function<void(ServiceResult<platform::Json>)>;

    static OAuthClient_yunling& sharedClient();

    // Accounts and passwords.
    Ptr signIn_login(const std::string& account, const std::string& password, Done done);
    // As signIn_login with a password digest sent unchanged (the "loginPass" of qryUserInfo).
    Ptr signIn_login_NO_MD5(const std::string& account, const std::string& passwordDigest, Done done);
    Ptr getVerifCode(const std::string& account, Done done); // "sendSMSCode", smsType 3
    Ptr getRegistVerifCode(const std::string& account, Done done); // "sendSMSCode", smsType 2
    Ptr findPass(const std::string& account, const std::string& password, const std::string& smsCode,
        Done done); // "resetPassword"
    Ptr registFindPass(const std::string& account, const std::string& password, const std::string& smsCode,
        Done done); // "register"
    // "updatePassword": two digests; the user id is not sent.
    Ptr modifyPassWordWithOldPassWord(
        const std::string& oldPassword, const std::string& newPassword, const std::string& userId, Done done);
    // "updateQlnPass": the service password as it is, under the service token.
    Ptr modifyPassWordWithNewPassword(const std::string& password, const std::string& qlnUserId, Done done);

    // Bindings between the internet account and service accounts.
    Ptr myBindingSchoolPaper(const std::string& qlnUserId, const std::string& password,
        const std::string& qlnType, const std::string& nickName, const std::string& phone,
        const std::string& flag, const std::string& userId, const std::string& userType, Done done);
    Ptr myUnbindSchoolPaper(const std::string& qlnUserId, const std::string& openId,
        const std::string& userId, const std::string& flag, const std::string& userType, Done done);
    Ptr exchangeSchoolPaper(const std::string& qlnUserId, const std::string& openId,
        const std::string& userId, long long userType, const std::string& flag,
        Done done); // "updateUserBind"
    Ptr signIn(const std::string& phone, Done done); // "qryUserInfo"
    Ptr getBindSchoolPaper(const std::string& userId, const std::string& flag, long long userType, Done done);
    Ptr getBindSchoolPaperLogin(
        const std::string& userId, const std::string& flag, long long userType, Done done);
    Ptr qryUcenterBindSchoolPaper(
        const std::string& qlnUserId, long long userType, const std::string& flag, Done done);
    Ptr queryQlnUserInfo(const std::string& userId, Done done);

    // Nicknames.
    Ptr sendUsername(
        const std::string& nickName, const std::string& userId, Done done); // "updateUserNickName"
    // "updateQlnNickname": an absent value (the token too) leaves its key out.
    Ptr modifyNickName(const std::optional<std::string>& nickName, const std::optional<std::string>& userId,
        const std::optional<std::string>& qlnUserId, Done done);

    // Partner applications.
    Ptr getBindingInfo(const std::string& appId, Done done); // "queryOpenUser"
    Ptr getEmpower(long long appId, Done done); // "apiList"
    Ptr getApply(long long appId, const std::string& apiIds, Done done); // "appGrant"
    // "appList" of ten rows from the cursor lastMsgID(); none of the arguments is sent.
    Ptr getApplist(const std::string& appType, const std::string& pageSize, const std::string& lastId,
        const std::string& userId, Done done);
    // The cursor of the application list: the tenth row's "appId" of the last full page.
    const std::optional<std::string>& lastMsgID() const { return lastMsgID_; }
    // The next list starts at "0" again (a sign-out: the cursor was the last user's).
    // A page still on its way then moves no cursor.
    void forgetAppListCursor()
    {
        lastMsgID_.reset();
        ++cursorGeneration_;
    }

    // Subscribed services and orders.
    Ptr sendPhoneNum(const std::string& phone, Done done); // "queryMyAppsIndex"
    Ptr sendPhoneNum(const std::string& phone, const std::string& appId, Done done); // "getAppDesOrders"
    Ptr backOrderWithPhoneNum(const std::string& phone, const std::string& funcode,
        const std::string& isOrder,
        Done done); // "addPayOrder"

    // "updateUserInfo": the avatar as JPEG (quality 0.1) in a multipart upload; a
    // reply body that is no JSON reaches `done` as null.
    Ptr modifyIconWithFileupload(
        const std::shared_ptr<const platform::Image>& image, const std::string& userId, Done done);
    // The same under `token` (a binding reply's user-centre token), which is sent
    // and kept nowhere else.
    Ptr modifyIconWithFileupload(const std::shared_ptr<const platform::Image>& image,
        const std::string& userId, const std::string& token, Done done);

    // Lucky-draw commands: dn (the phone number), user id, flag ("0" internet
    // account, "1" service account) and user type.
    Ptr isMojingEnd(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
    Ptr getMoJinMenu(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
    Ptr moJinChouJiang(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
    Ptr getMOjinLeftTimes(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done); // "mojinChoujiang2"
    Ptr getMojinResult(const std::string& dn, const std::string& userId, const std::string& flag,
        long long userType, Done done);
    // "myRewardResult": "flag" is always "1"; the user type goes as the text given. Not silenced.
    Ptr getReward(const std::string& dn, const std::string& userId, const std::string& flag,
        const std::string& userType, Done done);

    OAuthClient_yunling(const OAuthClient_yunling&) = delete;
    OAuthClient_yunling& operator=(const OAuthClient_yunling&) = delete;

private:
    OAuthClient_yunling();
    Ptr post(const std::string& commandType, platform::FormFields fields, const std::string& token,
        bool sendToken, Done done);
    Ptr luckyDraw(const std::string& commandType, const std::string& dn, const std::string& userId,
        const std::string& flag, long long userType, Done done);

    std::optional<std::string> lastMsgID_;
    unsigned long cursorGeneration_ = 0; // forgetAppListCursor() moves it on
};

} // namespace hs
