#pragma once
// The one reader of the signed-in session: the user-defaults keys of the session,
// the secrets kept in the credential store, the children's classes file and the
// per-user unread-counter file of the older main shell. No state of its own.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class ClazzInfo;

class LoginerUtil {
public:
    static constexpr const char* kChildrenClassesFileName = "childrenClasses.plist";
    static constexpr const char* kAllMessageFileSuffix = "_AllMessageNummber.plist";
    static constexpr const char* kCurrentMessagesKey = "CURRENT_MESSAGES";
    static constexpr const char* kLastMessagesKey = "LAST_MESSAGES";

    static std::optional<std::string> nameOfCurrentLoginer();
    static std::string currentUserType();
    // Teacher ("type" reads as the text "1"): the current user's id; otherwise his name.
    static std::optional<std::string> currentUserId();
    static std::optional<std::string> clazzIdOfCurrentUser();
    static std::optional<std::string> accessToken();
    // The internet token when the session is an internet one, else the service token; "" when absent.
    static std::string autoToken();
    // 1: service token, 0: internet token ("" when absent); other kinds: the community token.
    static std::optional<std::string> Token(int kind);
    static std::optional<std::string> sqToken();
    static bool isInternet();
    static bool isBindingSchoolPaper();
    static std::optional<std::string> openId();
    static std::optional<std::string> isbindPasswd();
    static std::string qlnUserId();
    static std::optional<std::string> nowTEL();
    static std::string currentBookVersion();
    static std::string currentGrade();
    // Whether the last login name is one of the store's review accounts (deployment configuration).
    static bool isHideForAppstores();
    static std::string iconOfUser();
    static std::string imageOfUserWith(const std::string& name);

    // Secrets (tokens and passwords) live in the platform's credential store under
    // their usual keys; these read and write them. A value found under such a key
    // in the user-defaults store (an older install) moves to the credential store.
    // Every key of the signed-in user's passwords and tokens: the session's own,
    // the chat and partner tokens (the chat token of the device's last chat
    // sign-in, "im_device_token", as an earlier version kept it, included; the
    // digests that name the device's chat place now are no secret), the user centre's password digest the
    // chain signs in with ("loginPass_md5"), and a bound service account's password that account management
    // hands to the next sign-in or the profile
    // ("next_passwd", "KEY_ISBINDPSWD"). A sign-out forgets all of them.
    static constexpr const char* kSecretKeys[] = {"accessToken", "accessToken_net", "KEY_PWD_NOW",
        "login_password", "pwd", "pwd_net", "im_access_token", "access_token_sq", "accessToken_h",
        "loginPass_md5", "passwd_qln", "next_passwd", "KEY_ISBINDPSWD", "im_device_token"};
    static bool isSecretKey(const std::string& key);
    // Removes every secret of kSecretKeys (a sign-out, a change of user).
    static void forgetSecrets();
    static std::optional<std::string> secretForKey(const std::string& key);
    // Nothing removes the key.
    static void setSecret(const std::string& key, const std::optional<std::string>& value);
    // "KEY_PWD_NOW": the password typed at the last sign-in.
    static std::optional<std::string> passwordNow();
    static void setPasswordNow(const std::optional<std::string>& password);
    // "login_password".
    static std::optional<std::string> loginPassword();
    static void setLoginPassword(const std::optional<std::string>& password);
    // "accessToken_net": the token of the internet (user-centre) account.
    static void setAccessTokenNet(const std::optional<std::string>& token);

    // Children's classes file.
    static std::vector<ClazzInfo> getChildrensClassesList();
    static bool setChildrensClasses(const platform::Json& classes);
    static std::string pathOfChildrenClasses();

    // Unread-counter file of the user named by "userName".
    static std::string pathOfAllMessageInfo();
    static platform::Json readMessageInfoFromPlist();
    static platform::Json currentMessagDic();
    static platform::Json lastCurrentMessageDic();
    static bool writeMessageInfoToPlist(const platform::Json& info);
    static bool isExistedPlist();
    static long long numOfUnreadWithType(int kind);
    static bool readMsgWithType(int kind);

    // Title of the screen that writes a message of `commandType` from box `box`.
    static std::string getTitleName(const std::string& commandType, const std::string& box);
};

} // namespace hs
