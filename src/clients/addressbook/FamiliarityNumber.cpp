#include "clients/addressbook/FamiliarityNumber.h"

#include "platform/foundation/Json.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace hs {

FamiliarityNumber FamiliarityNumber::fromDict(const platform::Json& dict)
{
    FamiliarityNumber number;
    number.name = platform::jsonText(dict, "relation");
    number.tel = platform::jsonText(dict, "dn");
    // A position beyond 32 bits is no slot: it reads as 0 rather than wrapping into one.
    const long long position = platform::jsonInt(dict, "number");
    if (position >= std::numeric_limits<int32_t>::min() && position <= std::numeric_limits<int32_t>::max())
        number.position = static_cast<int32_t>(position);
    return number;
}

} // namespace hs
