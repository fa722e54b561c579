#pragma once
// JSON text of request parameters and replies, for the logs.
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class JSonHelper {
public:
    // Pretty-printed UTF-8 JSON of an object or array (compact when nested more than
    // 16 levels, cut after 64 KB with "..."); "" for null, for a value that is no
    // object or array, one nested deeper than kMaxJsonNesting, and anything that
    // cannot be written as JSON.
    static std::string jsonStringFromObject(const platform::Json& object);
    static std::string jsonStringFromObject(const platform::Json* object);
};

} // namespace hs
