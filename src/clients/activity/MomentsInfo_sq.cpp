/*
 * Reads one moment, turning its id and its two counters into integer text and keeping the rest
 * unchanged.
 */
#include "clients/activity/MomentsInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

MomentsInfo_sq MomentsInfo_sq::fromDict(const platform::Json& dict)
{
    MomentsInfo_sq record;
    record.m_strmomentId = HuoDongReading::integerText(dict, "moment_id");
    record.m_strmomentImg = HuoDongReading::unchanged(dict, "moment_img");
    record.m_strmomentUser = HuoDongReading::unchanged(dict, "moment_user");
    record.m_strmomentContent = HuoDongReading::unchanged(dict, "moment_content");
    record.m_strmomentVideo = HuoDongReading::unchanged(dict, "moment_video");
    // A moment without this key shows "0", the same text as one whose count is zero.
    record.m_strmomentPraises = HuoDongReading::integerText(dict, "moment_praises");
    record.m_strmomentComs = HuoDongReading::integerText(dict, "moment_coms");
    record.m_strmomentTime = HuoDongReading::unchanged(dict, "moment_time");
    // Unlike moment_id this is not converted, so it may be null or missing and keeps its kind.
    record.m_strmomentUserId = HuoDongReading::unchanged(dict, "moment_userid");
    return record;
}

} // namespace hs
