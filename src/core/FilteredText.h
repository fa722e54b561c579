#pragma once
// Reading a reply entry for display.
#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

namespace hs {

class FilteredText {
public:
    // The entry for `key` as text, with the null marker (and an absent entry) read
    // as the empty text; numbers in their usual text form.
    static std::string stringWithFilted(const platform::Json& dict, std::string_view key);
};

} // namespace hs
