/*
 * Fills the base fields, then converts each "msglist" element into a comment record.
 */
#include "clients/activity/MomentcomsList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

MomentcomsList_sq MomentcomsList_sq::fromDict(const platform::Json& reply)
{
    MomentcomsList_sq record;
    record.fromBaseDict(reply);
    // The nullptr check covers replies without a list; the base fields read above are still
    // returned.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.momentComsList.push_back(MomentcomsInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
