#pragma once
// Every timetable reply, of reads and saves alike: the result, its description
// and the periods in reply order.
#include "clients/addressbook/TableLessonMsg.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

class TableLessonMsgList {
public:
    platform::Json result; // as sent; describe() of it is "1" on success
    std::string desc;
    std::vector<TableLessonMsg> msgList; // empty when "msglist" is absent, null or no list;
                                         // entries that are no objects left out

    bool succeeded() const { return platform::describe(result) == "1"; }

    static TableLessonMsgList fromDict(const platform::Json& dict);
};

} // namespace hs
