/*
 * Reads one period as texts; the tag is assigned from the reply too, so a missing one replaces the
 * "1" default with empty text and isAfternoon() is false.
 */
#include "clients/addressbook/TableLessonMsg.h"

#include "platform/foundation/Json.h"

namespace hs {

TableLessonMsg TableLessonMsg::fromDict(const platform::Json& dict)
{
    TableLessonMsg period;
    period.tag = platform::jsonText(dict, "tag");
    period.start_time = platform::jsonText(dict, "start_time");
    period.end_time = platform::jsonText(dict, "end_time");
    period.subject_id = platform::jsonText(dict, "subject_id");
    period.subject_name = platform::jsonText(dict, "subject_name");
    return period;
}

} // namespace hs
