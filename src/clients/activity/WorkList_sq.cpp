/*
 * Fills the base fields, then appends one work per "msglist" element.
 */
#include "clients/activity/WorkList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

WorkList_sq WorkList_sq::fromDict(const platform::Json& reply)
{
    WorkList_sq record;
    record.fromBaseDict(reply);
    // List order is kept as sent; nothing here sorts by rank or votes.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.workList.push_back(WorkInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
