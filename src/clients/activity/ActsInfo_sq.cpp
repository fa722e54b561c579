/*
 * Builds one activity record: the id is read as integer text, while the name and both times keep
 * the reply's values, neither parsed nor compared here.
 */
#include "clients/activity/ActsInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

ActsInfo_sq ActsInfo_sq::fromDict(const platform::Json& dict)
{
    ActsInfo_sq record;
    record.m_strActId = HuoDongReading::integerText(dict, "act_id");
    record.m_strActName = HuoDongReading::unchanged(dict, "act_name");
    record.m_strStartTime = HuoDongReading::unchanged(dict, "act_start_time");
    record.m_strEndTime = HuoDongReading::unchanged(dict, "act_end_time");
    return record;
}

} // namespace hs
