/*
 * Turns a contact reply into a ContactGroup: the result is copied as it is, the description is
 * read as text, and list entries refused by ContactGroupList::fromDict are skipped while the
 * others keep their order.
 */
#include "clients/addressbook/ContactGroup.h"

#include <nlohmann/json.hpp>

namespace hs {

ContactGroup ContactGroup::fromDict(const platform::Json& dict)
{
    ContactGroup group;
    if (const platform::Json* result = platform::jsonFind(dict, "result"))
        group.result = *result;
    group.desc = platform::jsonText(dict, "desc");
    const platform::Json* list = platform::jsonFind(dict, "groupList");
    if (list && list->is_array())
        for (const auto& entry : *list)
            if (auto g = ContactGroupList::fromDict(entry))
                group.groupList.push_back(std::move(*g));
    return group;
}

} // namespace hs
