/*
 * Reads one entry of a notice list, with all five values kept as they came.
 */
#include "clients/activity/NoticesInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

NoticesInfo_sq NoticesInfo_sq::fromDict(const platform::Json& dict)
{
    NoticesInfo_sq record;
    // No "0" stands in for an absent id here; the value reads as missing, so test its kind first.
    record.m_strNoticeId = HuoDongReading::unchanged(dict, "notice_id");
    record.m_strNoticeTitle = HuoDongReading::unchanged(dict, "notice_title");
    record.m_strNoticeContent = HuoDongReading::unchanged(dict, "notice_content");
    record.m_strNoticeImg = HuoDongReading::unchanged(dict, "notice_img");
    record.m_strNoticeTime = HuoDongReading::unchanged(dict, "notice_time");
    return record;
}

} // namespace hs
