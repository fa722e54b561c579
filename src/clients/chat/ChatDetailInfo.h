#pragma once
// One chat message, sent or received: the row of the message store and the
// object of "IMReloadMsgList". Text fields are never null: a field a frame
// lacks reads as the empty text.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class ChatDetailInfo {
public:
    static constexpr const char* kReceive = "receive";
    static constexpr const char* kSend = "send";

    std::string action;
    std::string contact_id;
    std::string contact_name;
    std::string group_id;
    std::string session_name;
    std::string timestamp;
    std::string content;
    std::string msg_type;
    std::string content_type;
    std::string usertype;
    std::string type;
    long long unread = 0;
    // The store's row number of a record read from the message store (0 otherwise).
    long long uid = 0;

    // "send" reads an outgoing frame (contact and type from its "to" object);
    // any other action a received one, stamped with the time of arrival.
    static ChatDetailInfo fromDict(const platform::Json& frame, const std::string& action);
};

} // namespace hs
