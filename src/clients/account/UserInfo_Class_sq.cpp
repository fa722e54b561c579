/*
 * Turns one entry of a user's class list into a record, keeping id and name as text.
 */
#include "clients/account/UserInfo_Class_sq.h"

#include "platform/foundation/Json.h"

namespace hs {

UserInfo_Class_sq UserInfo_Class_sq::fromDict(const platform::Json& dict)
{
    UserInfo_Class_sq entry;
    entry.class_id = platform::jsonText(dict, "id");
    entry.class_name = platform::jsonText(dict, "name");
    return entry;
}

} // namespace hs
