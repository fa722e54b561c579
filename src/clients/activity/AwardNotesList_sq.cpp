/*
 * Reads the description, then appends one note per element of the message list in the reply's
 * order.
 */
#include "clients/activity/AwardNotesList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

AwardNotesList_sq AwardNotesList_sq::fromDict(const platform::Json& reply)
{
    AwardNotesList_sq record;
    record.m_strDesc = HuoDongReading::unchanged(reply, "desc");
    // A null pointer here means no usable list and leaves the vector empty.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.awardNotesList.push_back(AwardNotesInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
