#pragma once
// One activity of the activity list.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class ActsInfo_sq {
public:
    std::string m_strActId;
    HuoDongValue m_strActName;
    HuoDongValue m_strStartTime;
    HuoDongValue m_strEndTime;

    static ActsInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
