/*
 * Reads the five values of one room without converting any of them.
 */
#include "clients/activity/InteractivesInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

InteractivesInfo_sq InteractivesInfo_sq::fromDict(const platform::Json& dict)
{
    InteractivesInfo_sq record;
    // Not normalised: the number 12 and the text "12" differ in kind, so they compare unequal.
    record.m_strRoomId = HuoDongReading::unchanged(dict, "room_id");
    record.m_strRoomImg = HuoDongReading::unchanged(dict, "room_img");
    record.m_strRoomTitle = HuoDongReading::unchanged(dict, "room_title");
    record.m_strRoomName = HuoDongReading::unchanged(dict, "room_name");
    record.m_strRoomAddr = HuoDongReading::unchanged(dict, "room_addr");
    return record;
}

} // namespace hs
