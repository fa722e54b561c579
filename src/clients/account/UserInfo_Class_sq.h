#pragma once
// One class of the partner community service's user.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class UserInfo_Class_sq {
public:
    std::string class_id; // "id"
    std::string class_name; // "name"

    static UserInfo_Class_sq fromDict(const platform::Json& dict);
};

} // namespace hs
