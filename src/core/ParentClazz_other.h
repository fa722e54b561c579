#pragma once
// A child of a parent account, from an older reply format.
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class ParentClazz_other {
public:
    std::string parentid; // "id", as text
    std::string parentname; // "name"
    std::string schoolname; // "schoolname", as text
    std::string clazzname; // "clazzName"

    static ParentClazz_other fromDict(const platform::Json& dict);
};

} // namespace hs
