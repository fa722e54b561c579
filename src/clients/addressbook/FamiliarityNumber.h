#pragma once
// One family number of a parent: its name (the person's relation to the child),
// the number, and the slot it is held in (1 to 5).
#include "platform/foundation/JsonFwd.h"

#include <cstdint>
#include <string>

namespace hs {

class FamiliarityNumber {
public:
    std::string name; // "relation"
    std::string tel; // "dn"
    int32_t position = 0; // "number"; 0 when missing or not numeric

    static FamiliarityNumber fromDict(const platform::Json& dict);
};

} // namespace hs
