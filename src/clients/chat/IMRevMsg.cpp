/*
 * Copies five text fields of a message frame and leaves its sender and group unread; IMRevMsgInfo
 * reads the same five and adds those.
 */
#include "clients/chat/IMRevMsg.h"

#include "platform/foundation/Json.h"

namespace hs {

IMRevMsg IMRevMsg::fromDict(const platform::Json& frame)
{
    IMRevMsg message;
    message.timestamp = platform::jsonText(frame, "timestamp");
    message.content = platform::jsonText(frame, "content");
    message.msg_type = platform::jsonText(frame, "msg_type");
    message.content_type = platform::jsonText(frame, "content_type");
    message.type = platform::jsonText(frame, "type");
    return message;
}

} // namespace hs
