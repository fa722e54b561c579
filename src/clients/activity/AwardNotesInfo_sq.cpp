/*
 * Copies five keys of one JSON element into a record, all through the same HuoDongValue reading,
 * so the vote count is not turned into a number here.
 */
#include "clients/activity/AwardNotesInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

AwardNotesInfo_sq AwardNotesInfo_sq::fromDict(const platform::Json& dict)
{
    AwardNotesInfo_sq record;
    record.m_strWorkId = HuoDongReading::unchanged(dict, "work_id");
    record.m_strUserName = HuoDongReading::unchanged(dict, "user_name");
    record.m_strWorkName = HuoDongReading::unchanged(dict, "work_name");
    record.m_strWorkType = HuoDongReading::unchanged(dict, "work_type");
    record.m_strWorkVotes = HuoDongReading::unchanged(dict, "work_votes");
    return record;
}

} // namespace hs
