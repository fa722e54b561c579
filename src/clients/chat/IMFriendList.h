#pragma once
// The contact list of the signed-in user: every class group (type 0) and every
// member of each, the members carrying their group's class id.
#include "clients/chat/IMFriendInfo.h"
#include "platform/foundation/JsonFwd.h"

#include <string>
#include <vector>

namespace hs {

class IMFriendList {
public:
    std::string type;
    std::vector<IMFriendInfo> friends;
    std::vector<IMFriendInfo> class_members;

    static IMFriendList fromDict(const platform::Json& reply);
};

} // namespace hs
