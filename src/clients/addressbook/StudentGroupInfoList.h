#pragma once
// One group (a class) of a teacher with its students, as "getstudentinfo" gives it.
#include "clients/addressbook/StudentInfo.h"

#include <string>
#include <vector>

namespace hs {

class StudentGroupInfoList {
public:
    std::string group_id;
    std::string group_name;
    std::string group_members_count;
    std::vector<StudentInfo> group_members; // reply order; empty when missing

    static StudentGroupInfoList fromDict(const platform::Json& dict);
};

} // namespace hs
