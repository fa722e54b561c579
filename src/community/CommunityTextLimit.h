#pragma once
// The length limit of the older community fields: a change that would pass
// `limit` characters leaves the field at its first `limit` characters and an
// alert names the limit; a line break always passes.
#include "platform/foundation/Utf16.h"

#include <string>

namespace platform {
class TextField;
}

namespace hs {

class CommunityTextLimit {
public:
    // Whether the change may go in as typed (the field's delegate answer).
    static bool allows(platform::TextField& field, platform::Utf16Range range, const std::string& replacement,
        size_t limit);
};

} // namespace hs
