/*
 * Fills the base fields, then appends one notice per "msglist" element, in reply order.
 */
#include "clients/activity/NoticesList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

NoticesList_sq NoticesList_sq::fromDict(const platform::Json& reply)
{
    NoticesList_sq record;
    record.fromBaseDict(reply);
    // No usable list means no notices, while the base fields remain set.
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.noticesList.push_back(NoticesInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
