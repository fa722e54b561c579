/*
 * Copies one student entry into a record of texts; the reply's "id" becomes studentid, while the
 * other fields keep their key names, and a number sent as null cannot be told from a missing one.
 */
#include "clients/addressbook/StudentInfo.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

StudentInfo StudentInfo::fromDict(const platform::Json& dict)
{
    StudentInfo student;
    student.studentid = platform::jsonText(dict, "id");
    student.studentname = platform::jsonText(dict, "studentname");
    student.parent = platform::jsonText(dict, "parent");
    student.relation = platform::jsonText(dict, "relation");
    student.tel = platform::jsonText(dict, "tel");
    student.order_status = platform::jsonText(dict, "order_status");
    student.order_des = platform::jsonText(dict, "order_des");
    return student;
}

} // namespace hs
