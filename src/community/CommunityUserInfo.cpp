/*
 * Builds the signed-in user from one JSON dictionary and hands each element of its class array to
 * CommunityUserInfoClazz::fromDict.
 */
#include "community/CommunityUserInfo.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

CommunityUserInfo CommunityUserInfo::fromDict(const platform::Json& dict)
{
    CommunityUserInfo info;
    info.id = platform::jsonText(dict, "id");
    info.name = platform::jsonText(dict, "name");
    info.profile_url = platform::jsonText(dict, "profile_url");
    if (dict.is_object()) {
        // A missing or non-array "clazz" leaves the list empty; otherwise the array's order is
        // kept.
        if (auto it = dict.find("clazz"); it != dict.end() && it->is_array())
            for (const auto& entry : *it)
                info.clazz.push_back(CommunityUserInfoClazz::fromDict(entry));
    }
    return info;
}

} // namespace hs
