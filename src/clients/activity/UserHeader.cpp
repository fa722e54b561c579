/*
 * Reads the base fields, then takes the user's id and number from the first "info" entry.
 */
#include "clients/activity/UserHeader.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

UserHeader UserHeader::fromDict(const platform::Json& reply)
{
    UserHeader record;
    record.fromBaseDict(reply);
    const platform::Json* info = platform::jsonFind(reply, "info");
    // front() on an empty array is undefined, so emptiness is tested first; both fields then stay
    // nullopt.
    if (!info || !info->is_array() || info->empty())
        return record;
    const platform::Json& first = info->front();
    record.userId = HuoDongReading::textForm(first, "userid");
    record.numbers = HuoDongReading::textForm(first, "number");
    return record;
}

} // namespace hs
