#pragma once
// The signed-in user and, through its class operations, the writer of the
// service session: the sign-in reply's keys, the "userlogged" notice, the
// children's classes file and the two stored passwords.
#include "core/SNClass.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class OAuthToken_new;
class UserInfo;

class SNUser {
public:
    static constexpr const char* kUserLoggedNotification = "userlogged";

    long long userId = 0;
    std::string name;
    long long type = 0;
    std::string sex;
    long long remoteId = 0;
    std::string province;
    std::string nickname;
    std::string profile;
    std::string loginName;
    std::string dn;
    std::vector<SNClass> clazzList;

    static SNUser fromDict(const platform::Json& dict);

    // The current user record of this process, or nothing.
    static std::shared_ptr<SNUser> currentUser();
    static void storeUser(const platform::Json& reply);
    static void setCurrentUser(std::shared_ptr<SNUser> user);

    // The stored service token as a token record, or nothing.
    static std::optional<OAuthToken_new> token();

    // Stores the service session of a user-information reply; nullptr clears the
    // tokens, the user type and the user name. The children's classes file is
    // rewritten in the background, in the order of the calls.
    static void setToken(const UserInfo* info);
    // Blocks until every children's classes write submitted so far is done.
    static void waitForFileWrites();
    static bool writeLoginUserToFile(const platform::Json& classes);

    // The stored passwords (enciphered, in the credential store); stored only
    // when "isSaveAccount" is set, else cleared.
    static void setpwd(const std::string& password);
    static void setpwd_net(const std::string& password);
    static std::optional<std::string> getpwd();
    static std::optional<std::string> getpwd_net();
};

} // namespace hs
