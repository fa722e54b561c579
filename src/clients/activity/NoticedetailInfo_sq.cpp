/*
 * Reads the base fields from the reply itself and the notice from the object nested under
 * "msgobject".
 */
#include "clients/activity/NoticedetailInfo_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

NoticedetailInfo_sq NoticedetailInfo_sq::fromDict(const platform::Json& reply)
{
    NoticedetailInfo_sq record;
    record.fromBaseDict(reply);
    const platform::Json* notice = platform::jsonFind(reply, "msgobject");
    // Without a nested object the base fields are still returned, and the four notice values stay
    // missing, their default kind.
    if (!notice || !notice->is_object())
        return record;
    record.m_strNoticeTitle = HuoDongReading::unchanged(*notice, "notice_title");
    record.m_strNoticeContent = HuoDongReading::unchanged(*notice, "notice_content");
    record.m_strNoticeImg = HuoDongReading::unchanged(*notice, "notice_img");
    record.m_strNoticeTime = HuoDongReading::unchanged(*notice, "notice_time");
    return record;
}

} // namespace hs
