/*
 * Reads a timetable reply into one record: the result stays raw JSON for succeeded() to judge, the
 * description becomes text, and the objects of "msglist" become periods through
 * TableLessonMsg::fromDict.
 */
#include "clients/addressbook/TableLessonMsgList.h"

#include <nlohmann/json.hpp>

namespace hs {

TableLessonMsgList TableLessonMsgList::fromDict(const platform::Json& dict)
{
    TableLessonMsgList list;
    if (const platform::Json* result = platform::jsonFind(dict, "result"))
        list.result = *result;
    list.desc = platform::jsonText(dict, "desc");
    const platform::Json* periods = platform::jsonFind(dict, "msglist");
    if (periods && periods->is_array())
        for (const auto& entry : *periods)
            if (entry.is_object())
                list.msgList.push_back(TableLessonMsg::fromDict(entry));
    return list;
}

} // namespace hs
