#pragma once
// A group record in the shape of the contact store's group save.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMGoupInfo {
public:
    std::string user_id;
    std::string type;
    std::string name;
    std::string group_id;
    std::string group_name;
    std::string avatar;
    std::string status;

    static IMGoupInfo fromDict(const platform::Json& dict);
};

} // namespace hs
