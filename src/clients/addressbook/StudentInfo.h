#pragma once
// One student of a teacher's group with the number kept for the student's family.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class StudentInfo {
public:
    std::string studentid; // "id"
    std::string studentname;
    std::string parent;
    std::string relation;
    std::string tel;
    std::string order_status;
    std::string order_des;

    static StudentInfo fromDict(const platform::Json& dict);
};

} // namespace hs
