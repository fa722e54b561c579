#pragma once
// One child of a parent account in a sign-in reply.
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class ParentClazz {
public:
    std::string parentid; // "parentid", as text
    std::string parentname; // "parentname"
    std::string classid; // "classid", as text
    std::string clazzname; // "clazzname"

    static ParentClazz fromDict(const platform::Json& dict);
};

} // namespace hs
