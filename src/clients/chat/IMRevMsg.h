#pragma once
// A received message frame read field by field.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMRevMsg {
public:
    std::string timestamp;
    std::string content;
    std::string msg_type;
    std::string content_type;
    std::string type;

    static IMRevMsg fromDict(const platform::Json& frame);
};

} // namespace hs
