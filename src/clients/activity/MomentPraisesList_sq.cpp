/*
 * Fills the base fields, then appends one praise per "msglist" element.
 */
#include "clients/activity/MomentPraisesList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

MomentPraisesList_sq MomentPraisesList_sq::fromDict(const platform::Json& reply)
{
    MomentPraisesList_sq record;
    record.fromBaseDict(reply);
    // Order follows the reply and duplicates are kept, so the vector is as long as the list.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.momentPraisesComsList.push_back(MomentPraisesInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
