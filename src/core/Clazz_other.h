#pragma once
// A class with its school, from an older reply format.
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class Clazz_other {
public:
    std::string classId; // "classId", as text
    std::string schoolname; // "name" of the "school" dictionary
    std::string clazzname; // "name", as text

    static Clazz_other fromDict(const platform::Json& dict);
};

} // namespace hs
