#include "clients/addressbook/FamiliarityNumberList.h"

#include <nlohmann/json.hpp>

namespace hs {

FamiliarityNumberList FamiliarityNumberList::fromDict(const platform::Json& dict)
{
    FamiliarityNumberList numbers;
    if (const platform::Json* result = platform::jsonFind(dict, "result"))
        numbers.result = *result;
    numbers.desc = platform::jsonText(dict, "desc");
    // Entries that are no objects are no numbers: they are left out.
    const platform::Json* list = platform::jsonFind(dict, "qqlist");
    if (list && list->is_array())
        for (const auto& entry : *list)
            if (entry.is_object())
                numbers.list.push_back(FamiliarityNumber::fromDict(entry));
    return numbers;
}

} // namespace hs
