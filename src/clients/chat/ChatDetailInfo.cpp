#include "clients/chat/ChatDetailInfo.h"

#include "core/TimeHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WallClock.h"

namespace hs {

using platform::Json;
using platform::jsonText;

ChatDetailInfo ChatDetailInfo::fromDict(const Json& frame, const std::string& action)
{
    ChatDetailInfo info;
    info.action = action;
    if (action == kSend) {
        const Json* to = platform::jsonFind(frame, "to");
        info.content = jsonText(frame, "content");
        info.usertype = jsonText(frame, "usertype");
        info.msg_type = jsonText(frame, "msg_type");
        info.content_type = jsonText(frame, "content_type");
        info.type = to ? jsonText(*to, "type") : std::string();
        info.contact_id = to ? jsonText(*to, "id") : std::string();
        return info;
    }
    const Json* from = platform::jsonFind(frame, "from");
    info.contact_id = from ? jsonText(*from, "id") : std::string();
    info.contact_name = from ? jsonText(*from, "name") : std::string();
    info.timestamp = TimeHelper::convertDateToTimestamp(platform::WallClock::now());
    info.content = jsonText(frame, "content");
    info.msg_type = "msg_type";
    info.content_type = jsonText(frame, "content_type");
    info.usertype = jsonText(frame, "usertype");
    info.type = jsonText(frame, "type");
    info.group_id = jsonText(frame, "group_id");
    info.session_name = jsonText(frame, "name");
    return info;
}

} // namespace hs
