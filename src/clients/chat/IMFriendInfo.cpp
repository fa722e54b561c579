/*
 * Fills one contact row from either of two JSON shapes, the caller's type choosing which keys are
 * read.
 */
#include "clients/chat/IMFriendInfo.h"

#include "platform/foundation/Json.h"

namespace hs {

using platform::jsonText;

IMFriendInfo IMFriendInfo::fromDict(const platform::Json& dict, const std::string& type)
{
    IMFriendInfo info;
    info.type = type;
    info.name = jsonText(dict, "name");
    info.role = jsonText(dict, "role");
    // Any type other than "group" takes the member branch, which leaves desc and classid empty for
    // the caller to fill.
    if (type == kGroup) {
        info.uid = jsonText(dict, "id");
        info.desc = jsonText(dict, "desc");
        info.classid = jsonText(dict, "classid");
    } else {
        info.uid = jsonText(dict, "userid");
        info.remoteid = jsonText(dict, "remoteid");
    }
    return info;
}

} // namespace hs
