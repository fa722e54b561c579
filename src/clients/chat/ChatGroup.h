#pragma once
// A group or contact summary of the contact store: name, id and member count.
#include <string>

namespace hs {

class ChatGroup {
public:
    std::string group_name;
    std::string group_id;
    std::string groupCount; // decimal text
};

} // namespace hs
