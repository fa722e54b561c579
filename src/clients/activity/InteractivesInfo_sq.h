/*
 * Holds one room's values in the form the reply gave them.
 */
#pragma once
// One interaction room.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class InteractivesInfo_sq {
public:
    // Can be missing or null, so check hasText() before using it as an id.
    HuoDongValue m_strRoomId;
    HuoDongValue m_strRoomImg;
    HuoDongValue m_strRoomTitle;
    HuoDongValue m_strRoomName;
    HuoDongValue m_strRoomAddr;

    static InteractivesInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
