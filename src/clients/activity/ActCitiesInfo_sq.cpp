/*
 * Builds one city record: the id is read as integer text, while the name keeps the reply's value.
 */
#include "clients/activity/ActCitiesInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

ActCitiesInfo_sq ActCitiesInfo_sq::fromDict(const platform::Json& dict)
{
    ActCitiesInfo_sq record;
    record.m_strCityId = HuoDongReading::integerText(dict, "city_id");
    record.m_strCityName = HuoDongReading::unchanged(dict, "city_name");
    return record;
}

} // namespace hs
