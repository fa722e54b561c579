#pragma once
// One class of the signed-in community user.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class CommunityUserInfoClazz {
public:
    std::string id;
    std::string grade_name;
    std::string name;

    static CommunityUserInfoClazz fromDict(const platform::Json& dict);
};

} // namespace hs
