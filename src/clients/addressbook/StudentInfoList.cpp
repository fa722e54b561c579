/*
 * Reads the student reply from the outside in: result and description first, then each object of
 * "groupList" through StudentGroupInfoList::fromDict, which reads the students; other elements are
 * skipped.
 */
#include "clients/addressbook/StudentInfoList.h"

#include <nlohmann/json.hpp>

namespace hs {

StudentInfoList StudentInfoList::fromDict(const platform::Json& dict)
{
    StudentInfoList students;
    if (const platform::Json* result = platform::jsonFind(dict, "result"))
        students.result = *result;
    students.desc = platform::jsonText(dict, "desc");
    const platform::Json* groups = platform::jsonFind(dict, "groupList");
    if (groups && groups->is_array())
        for (const auto& group : *groups)
            if (group.is_object())
                students.groupList.push_back(StudentGroupInfoList::fromDict(group));
    return students;
}

} // namespace hs
