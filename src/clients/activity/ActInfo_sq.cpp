/*
 * Turns one event's JSON into a record, with separate rules for a null, a missing key and an input
 * that is not an object. The numeric state becomes a display text through getStatusStr.
 */
#include "clients/activity/ActInfo_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

using platform::Json;

ActInfo_sq ActInfo_sq::fromDict(const Json& dict)
{
    ActInfo_sq record;
    // Only the id and type get "0" here; the other fields keep their defaults, so the state text
    // is absent.
    if (!dict.is_object()) {
        record.m_strEventId = "0";
        record.m_strEventType = "0";
        return record;
    }
    const Json* id = platform::jsonFind(dict, "event_id");
    // Only an explicit null leaves the id unset; a missing key still goes through integerText.
    if (!id || !id->is_null())
        record.m_strEventId = HuoDongReading::integerText(dict, "event_id");
    const Json* type = platform::jsonFind(dict, "event_type");
    record.m_strEventType = type && type->is_null() ? "-1" : HuoDongReading::integerText(dict, "event_type");
    record.m_strEventImg = HuoDongReading::unchanged(dict, "event_img");
    record.m_strEventTitle = HuoDongReading::unchanged(dict, "event_title");
    record.m_strEventName = record.setValueWithId(platform::jsonFind(dict, "event_name"));
    // The grabbing window and the sign-up window are one pair of keys.
    record.m_strEventRobstart = HuoDongReading::unchanged(dict, "event_substart");
    record.m_strEventRobend = HuoDongReading::unchanged(dict, "event_subend");
    record.m_strEventAddr = HuoDongReading::unchanged(dict, "event_addr");
    record.m_strEventBill = record.setValueWithId(platform::jsonFind(dict, "event_bill"));
    const Json* state = platform::jsonFind(dict, "event_state");
    // A missing state counts as 0, which getStatusStr maps to no text; a state of 3 gives "抢票中".
    record.m_strEventState = record.getStatusStr(state ? platform::jsonInt(*state) : 0);
    record.m_strEventDetail = HuoDongReading::unchanged(dict, "event_detail");
    // Copies of the two fields read above, so these lines must stay after them.
    record.m_strEventSubstart = record.m_strEventRobstart;
    record.m_strEventSubend = record.m_strEventRobend;
    record.m_strEventTicnums = record.setValueWithId(platform::jsonFind(dict, "event_ticnums"));
    return record;
}

std::optional<std::string> ActInfo_sq::getStatusStr(long long state) const
{
    switch (state) {
    case 1:
        return "无需抢票";
    case 2:
        return "即将开始";
    case 3:
        return "抢票中";
    case 4:
        return "抢光了";
    case 5:
        return "抢票结束";
    default:
        return std::nullopt;
    }
}

} // namespace hs
