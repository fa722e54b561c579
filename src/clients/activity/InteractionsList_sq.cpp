/*
 * Turns a room's reply into its description and its messages, kept in reply order.
 */
#include "clients/activity/InteractionsList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

InteractionsList_sq InteractionsList_sq::fromDict(const platform::Json& reply)
{
    InteractionsList_sq record;
    record.m_strDesc = HuoDongReading::unchanged(reply, "desc");
    // A "msglist" that is missing, null or no list gives nullptr and leaves the vector empty.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.list.push_back(InteractionsInfo::fromDict(element));
    return record;
}

} // namespace hs
