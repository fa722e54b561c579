/*
 * Copies seven text fields of a flat JSON object into a record, key for key except one.
 */
#include "clients/chat/IMGoupInfo.h"

#include "platform/foundation/Json.h"

namespace hs {

IMGoupInfo IMGoupInfo::fromDict(const platform::Json& dict)
{
    IMGoupInfo info;
    // The object's "id" lands in user_id; the group's own id is the separate "group_id" key.
    info.user_id = platform::jsonText(dict, "id");
    info.type = platform::jsonText(dict, "type");
    info.name = platform::jsonText(dict, "name");
    info.group_id = platform::jsonText(dict, "group_id");
    info.group_name = platform::jsonText(dict, "group_name");
    info.avatar = platform::jsonText(dict, "avatar");
    info.status = platform::jsonText(dict, "status");
    return info;
}

} // namespace hs
