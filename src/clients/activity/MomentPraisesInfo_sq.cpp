/*
 * Reads the one value kept of a praise, leaving null and missing distinct for the reader.
 */
#include "clients/activity/MomentPraisesInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

MomentPraisesInfo_sq MomentPraisesInfo_sq::fromDict(const platform::Json& dict)
{
    MomentPraisesInfo_sq record;
    record.m_strPraiseName = HuoDongReading::unchanged(dict, "praise_name");
    return record;
}

} // namespace hs
