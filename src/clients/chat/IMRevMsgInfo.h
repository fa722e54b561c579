#pragma once
// A received message frame with its sender and group.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMRevMsgInfo {
public:
    std::string timestamp;
    std::string content;
    std::string msg_type;
    std::string content_type;
    std::string type;
    std::string send_id;
    std::string send_name;
    std::string group_id;

    static IMRevMsgInfo fromDict(const platform::Json& frame);
};

} // namespace hs
