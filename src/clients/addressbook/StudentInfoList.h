#pragma once
// The reply of "getstudentinfo": a teacher's groups, or the students of one group.
#include "clients/addressbook/StudentGroupInfoList.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

class StudentInfoList {
public:
    platform::Json result; // as sent; describe() of it is "1" on success
    std::string desc;
    std::vector<StudentGroupInfoList> groupList; // reply order; empty when missing

    bool succeeded() const { return platform::describe(result) == "1"; }

    static StudentInfoList fromDict(const platform::Json& dict);
};

} // namespace hs
