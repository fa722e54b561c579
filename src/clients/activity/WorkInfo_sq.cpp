/*
 * Reads one entry of a works list: ids, type, rank and votes become integer text, the picture
 * address is escaped, and the rest stays unchanged.
 */
#include "clients/activity/WorkInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

WorkInfo_sq WorkInfo_sq::fromDict(const platform::Json& dict)
{
    WorkInfo_sq record;
    record.m_strWorkId = HuoDongReading::integerText(dict, "work_id");
    record.m_strWorkType = HuoDongReading::integerText(dict, "work_type");
    // For example "a b.png" becomes "a%20b.png". Null and missing skip the escaping and keep their
    // kind, while a number would turn into a Text value, because the escaped string is assigned
    // back.
    record.m_strWorkImage = HuoDongReading::unchanged(dict, "work_img");
    // Loaded as an address: what may not stand in one is escaped.
    if (record.m_strWorkImage.hasText())
        record.m_strWorkImage = HuoDongReading::escapedAddress(record.m_strWorkImage.text());
    record.m_strWorkTitle = HuoDongReading::unchanged(dict, "work_title");
    record.m_strWorkUser = HuoDongReading::unchanged(dict, "work_user");
    record.m_strWorkRank = HuoDongReading::integerText(dict, "work_rank");
    record.m_strWorkVotes = HuoDongReading::integerText(dict, "work_votes");
    record.m_strWorkCity = HuoDongReading::unchanged(dict, "work_city");
    record.m_strWorkSchool = HuoDongReading::unchanged(dict, "work_school");
    record.m_strWorkClass = HuoDongReading::unchanged(dict, "work_class");
    return record;
}

} // namespace hs
