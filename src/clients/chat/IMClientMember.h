#pragma once
// One member of a class group. User ids that begin with "2" are teachers.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMClientMember {
public:
    std::string name;
    std::string remoteid;
    std::string role;
    std::string userid;

    // Numbers are kept as their decimal text.
    static IMClientMember fromDict(const platform::Json& member);
};

} // namespace hs
