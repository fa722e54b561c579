/*
 * Holds one element's values as HuoDongValue instead of plain strings, the votes included, so
 * readers go through that type.
 */
#pragma once
// One award note.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class AwardNotesInfo_sq {
public:
    HuoDongValue m_strWorkId;
    HuoDongValue m_strUserName;
    HuoDongValue m_strWorkName;
    HuoDongValue m_strWorkType;
    HuoDongValue m_strWorkVotes;

    static AwardNotesInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
