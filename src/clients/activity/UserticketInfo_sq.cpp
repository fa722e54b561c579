/*
 * Reads one ticket, keeping three values unchanged and turning the state into a number.
 */
#include "clients/activity/UserticketInfo_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

UserticketInfo_sq UserticketInfo_sq::fromDict(const platform::Json& dict)
{
    UserticketInfo_sq record;
    record.m_strEventImg = HuoDongReading::unchanged(dict, "event_img");
    record.m_strEventName = HuoDongReading::unchanged(dict, "event_name");
    record.m_strEventBill = HuoDongReading::unchanged(dict, "event_bill");
    const platform::Json* state = platform::jsonFind(dict, "event_state");
    // An absent state gives 0, the same as a state sent as 0, so the two cannot be told apart
    // afterwards.
    record.m_strEventState = state ? platform::jsonInt(*state) : 0;
    return record;
}

} // namespace hs
