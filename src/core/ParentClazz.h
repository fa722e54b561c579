#pragma once
// One child of a parent account in a sign-in reply.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace hs {

class ParentClazz {
public:
    std::string parentid; // "parentid", as text
    std::optional<std::string> parentname; // "parentname"; nothing when absent
    std::string classid; // "classid", as text
    std::optional<std::string> clazzname; // "clazzname"; nothing when absent

    static ParentClazz fromDict(const platform::Json& dict);
    // A text read "as sent": nothing when the key is absent or null (the records'
    // absent texts, which stores remove rather than keep as "").
    static std::optional<std::string> textAsSent(const platform::Json& dict, std::string_view key);
};

} // namespace hs
