/*
 * Turns a reply into its description and one ticket per "msglist" element.
 */
#include "clients/activity/UserticketList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

UserticketList_sq UserticketList_sq::fromDict(const platform::Json& reply)
{
    UserticketList_sq record;
    // Read directly, since this record has no base class whose fromBaseDict would fill it.
    record.m_strDesc = HuoDongReading::unchanged(reply, "desc");
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.ticketList.push_back(UserticketInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
