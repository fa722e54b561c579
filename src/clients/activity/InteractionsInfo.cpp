/*
 * Copies three values of a room message unchanged, so null and missing stay distinct.
 */
#include "clients/activity/InteractionsInfo.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

InteractionsInfo InteractionsInfo::fromDict(const platform::Json& dict)
{
    InteractionsInfo record;
    record.m_strcontent = HuoDongReading::unchanged(dict, "content");
    record.m_strTime = HuoDongReading::unchanged(dict, "time");
    // This key starts with a capital, unlike the other two.
    record.m_strType = HuoDongReading::unchanged(dict, "Type");
    return record;
}

} // namespace hs
