/*
 * Fills the inherited part first, then adds one poster per list element.
 */
#include "clients/activity/HaiBaoCommentList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

HaiBaoCommentList_sq HaiBaoCommentList_sq::fromDict(const platform::Json& reply)
{
    HaiBaoCommentList_sq record;
    // Without this call `responseStatus` would stay 0, a value that fromBaseDict does not set.
    record.fromBaseDict(reply);
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.haiBaoList.push_back(HaiBaoCommentInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
