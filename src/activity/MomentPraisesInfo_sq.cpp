/*
 * Builds one praise record from JSON, reading the name under "praise_name" through
 * HuoDongReading::unchanged.
 */
#include "activity/MomentPraisesInfo_sq.h"

#include "activity/HuoDongReading.h"

namespace hs {

MomentPraisesInfo_sq MomentPraisesInfo_sq::fromDict(const platform::Json& dict)
{
    MomentPraisesInfo_sq record;
    record.m_strPraiseName = HuoDongReading::unchanged(dict, "praise_name");
    return record;
}

} // namespace hs
