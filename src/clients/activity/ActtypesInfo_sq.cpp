/*
 * Turns one JSON element into a type record.
 */
#include "clients/activity/ActtypesInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

ActtypesInfo_sq ActtypesInfo_sq::fromDict(const platform::Json& dict)
{
    ActtypesInfo_sq record;
    // Becomes decimal text whatever form the reply uses; a missing "type_id" gives "0", not an
    // empty string.
    record.m_strTypeId = HuoDongReading::integerText(dict, "type_id");
    record.m_strTypeName = HuoDongReading::unchanged(dict, "type_name");
    return record;
}

} // namespace hs
