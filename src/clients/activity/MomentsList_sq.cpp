/*
 * Fills the base fields, then appends one moment per "msglist" element.
 */
#include "clients/activity/MomentsList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

MomentsList_sq MomentsList_sq::fromDict(const platform::Json& reply)
{
    MomentsList_sq record;
    record.fromBaseDict(reply);
    // An element that is no object still adds a moment, with "0" as its id.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.momentsList.push_back(MomentsInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
