#include "core/FilteredText.h"

namespace hs {

std::string FilteredText::stringWithFilted(const platform::Json& dict, std::string_view key)
{
    const platform::Json* value = platform::jsonFind(dict, key);
    if (value == nullptr || value->is_null())
        return {};
    return platform::describe(*value);
}

} // namespace hs
