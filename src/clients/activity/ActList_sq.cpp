/*
 * Reads an events or tickets reply into the base fields and one ActInfo_sq per message-list
 * element; without that list actList stays empty.
 */
#include "clients/activity/ActList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

ActList_sq ActList_sq::fromDict(const platform::Json& reply)
{
    ActList_sq record;
    record.fromBaseDict(reply);
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.actList.push_back(ActInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
