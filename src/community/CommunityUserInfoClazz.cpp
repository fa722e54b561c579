/*
 * Reads one class of a user from a JSON dictionary into three text fields, for
 * CommunityUserInfo::fromDict to collect.
 */
#include "community/CommunityUserInfoClazz.h"

#include "platform/foundation/Json.h"

namespace hs {

CommunityUserInfoClazz CommunityUserInfoClazz::fromDict(const platform::Json& dict)
{
    CommunityUserInfoClazz clazz;
    clazz.id = platform::jsonText(dict, "id");
    clazz.grade_name = platform::jsonText(dict, "grade_name");
    clazz.name = platform::jsonText(dict, "name");
    return clazz;
}

} // namespace hs
