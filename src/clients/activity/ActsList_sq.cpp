/*
 * Reads the activity list reply: base fields first, then one ActsInfo_sq per message-list element,
 * in order; without that list actsList stays empty.
 */
#include "clients/activity/ActsList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

ActsList_sq ActsList_sq::fromDict(const platform::Json& reply)
{
    ActsList_sq record;
    record.fromBaseDict(reply);
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.actsList.push_back(ActsInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
