#pragma once
// One chat contact as a row of the contact table: a class group ("group") or a
// member of one ("friend").
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMFriendInfo {
public:
    static constexpr const char* kGroup = "group";
    static constexpr const char* kFriend = "friend";

    std::string uid;
    std::string type;
    std::string name;
    std::string desc;
    std::string classid;
    std::string role;
    std::string remoteid;

    // Ids, class ids, roles and remote ids become their decimal text; absent or null ones "".
    static IMFriendInfo fromDict(const platform::Json& dict, const std::string& type);
};

} // namespace hs
