/*
 * Reads one group of a teacher and passes its member objects, in order, to StudentInfo::fromDict.
 */
#include "clients/addressbook/StudentGroupInfoList.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

StudentGroupInfoList StudentGroupInfoList::fromDict(const platform::Json& dict)
{
    StudentGroupInfoList group;
    group.group_id = platform::jsonText(dict, "group_id");
    group.group_name = platform::jsonText(dict, "group_name");
    // The count is the reply's own figure and may differ from the size of group_members, where
    // elements that are no objects are skipped.
    group.group_members_count = platform::jsonText(dict, "group_members_count");
    const platform::Json* members = platform::jsonFind(dict, "group_members");
    if (members && members->is_array())
        for (const auto& member : *members)
            if (member.is_object())
                group.group_members.push_back(StudentInfo::fromDict(member));
    return group;
}

} // namespace hs
