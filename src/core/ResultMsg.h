#pragma once
// The plain reply of a service command: "result" (1 = success) and "desc".
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class ResultMsg {
public:
    platform::Json result; // as the reply sent it: a number or a text
    std::string desc;

    // The integer value of "result", the one callers compare with 1.
    long long resultValue() const { return platform::jsonInt(result); }

    static ResultMsg fromDict(const platform::Json& dict);
};

} // namespace hs
