/*
 * Builds the record from the reply's description and one entry per element of its message list,
 * kept in the reply's order.
 */
#include "clients/activity/ActtypesList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

ActtypesList_sq ActtypesList_sq::fromDict(const platform::Json& reply)
{
    ActtypesList_sq record;
    record.m_strDesc = HuoDongReading::unchanged(reply, "desc");
    // Without an array under "msglist" the vector stays empty.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.actTypesList.push_back(ActtypesInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
