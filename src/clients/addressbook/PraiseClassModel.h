#pragma once
// One teacher of a parent's child on the likes list, every field as text (a
// count sent as a number is its text).
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class PraiseClassModel {
public:
    std::string classname;
    std::string teachername;
    std::string teacherid; // sent back when liking
    std::string praisenum;
    std::string remaindum; // read, not shown

    static const platform::JsonMapper& schema();
    // From an entry that schema() has mapped.
    static PraiseClassModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
