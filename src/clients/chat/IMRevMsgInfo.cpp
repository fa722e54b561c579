/*
 * Reads a message frame into a flat record, lifting the sender out of the nested "from" object
 * into send_id and send_name.
 */
#include "clients/chat/IMRevMsgInfo.h"

#include "platform/foundation/Json.h"

namespace hs {

IMRevMsgInfo IMRevMsgInfo::fromDict(const platform::Json& frame)
{
    IMRevMsgInfo message;
    message.timestamp = platform::jsonText(frame, "timestamp");
    message.content = platform::jsonText(frame, "content");
    message.msg_type = platform::jsonText(frame, "msg_type");
    message.content_type = platform::jsonText(frame, "content_type");
    message.type = platform::jsonText(frame, "type");
    message.group_id = platform::jsonText(frame, "group_id");
    // Without "from" both sender fields stay empty, and the rest of the message is still returned.
    if (const auto* from = platform::jsonFind(frame, "from")) {
        message.send_id = platform::jsonText(*from, "id");
        message.send_name = platform::jsonText(*from, "name");
    }
    return message;
}

} // namespace hs
