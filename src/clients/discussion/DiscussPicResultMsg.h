#pragma once
// The reply of a discussion picture upload ("discusspic"): result 1 and the
// stored picture's name, which a post then carries as its "picpath".
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class DiscussPicResultMsg {
public:
    std::string result; // "%@" form
    std::string desc;
    std::string picname;

    // Accepted with a picture name: only then may a post refer to it.
    bool isStored() const { return result == "1" && !picname.empty(); }

    static DiscussPicResultMsg fromDict(const platform::Json& dict);
};

} // namespace hs
