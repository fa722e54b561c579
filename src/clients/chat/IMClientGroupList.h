#pragma once
// The reply of the chat server's group list: the user's class groups.
#include "clients/chat/IMClientGroupItem.h"
#include "platform/foundation/JsonFwd.h"

#include <string>
#include <vector>

namespace hs {

class IMClientGroupList {
public:
    std::string code;
    std::string value;
    std::vector<IMClientGroupItem> list; // empty when "list" is absent or null

    static IMClientGroupList fromDict(const platform::Json& reply);
};

} // namespace hs
