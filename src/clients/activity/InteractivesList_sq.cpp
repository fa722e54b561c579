/*
 * Fills the base fields first, then adds one room per element of "msglist".
 */
#include "clients/activity/InteractivesList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

InteractivesList_sq InteractivesList_sq::fromDict(const platform::Json& reply)
{
    InteractivesList_sq record;
    record.fromBaseDict(reply);
    // An element that is no object still adds a room, with all its fields missing.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.interActivesList.push_back(InteractivesInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
