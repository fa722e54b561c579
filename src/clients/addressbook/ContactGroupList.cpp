/*
 * Builds one group from a reply entry, or refuses it for lack of a usable id, and hands the
 * elements of its member array to ContactGroupMember::fromDict.
 */
#include "clients/addressbook/ContactGroupList.h"

#include <nlohmann/json.hpp>

namespace hs {

std::optional<ContactGroupList> ContactGroupList::fromDict(const platform::Json& dict)
{
    // The id is tested as a number here but stored as text below.
    if (!dict.is_object() || platform::jsonInt(dict, "group_id") == 0)
        return std::nullopt;
    ContactGroupList g;
    g.group_id = platform::jsonText(dict, "group_id");
    g.group_name = platform::jsonText(dict, "group_name");
    if (const platform::Json* count = platform::jsonFind(dict, "group_members_count"))
        g.group_members_count = *count;
    const platform::Json* members = platform::jsonFind(dict, "group_members");
    if (members && members->is_array())
        for (const auto& member : *members)
            g.group_members.push_back(ContactGroupMember::fromDict(member));
    return g;
}

} // namespace hs
