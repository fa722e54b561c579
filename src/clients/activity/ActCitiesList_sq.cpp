/*
 * Reads the cities reply into the base fields and one city per element of the message list;
 * without that list cityList stays empty.
 */
#include "clients/activity/ActCitiesList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

ActCitiesList_sq ActCitiesList_sq::fromDict(const platform::Json& reply)
{
    ActCitiesList_sq record;
    record.fromBaseDict(reply);
    if (const platform::Json* list = HuoDongReading::messageList(reply))
        for (const auto& element : *list)
            record.cityList.push_back(ActCitiesInfo_sq::fromDict(element));
    return record;
}

} // namespace hs
