#pragma once
// The signed-in community user: identity, avatar address and classes in the
// order of the sign-in reply.
#include "community/CommunityUserInfoClazz.h"
#include "platform/foundation/JsonFwd.h"

#include <string>
#include <vector>

namespace hs {

class CommunityUserInfo {
public:
    std::string id;
    std::string name;
    std::string profile_url;
    std::vector<CommunityUserInfoClazz> clazz;

    static CommunityUserInfo fromDict(const platform::Json& dict);
};

} // namespace hs
