#pragma once
// One activity notice of a notice list.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class NoticesInfo_sq {
public:
    HuoDongValue m_strNoticeId;
    HuoDongValue m_strNoticeTitle;
    HuoDongValue m_strNoticeContent;
    HuoDongValue m_strNoticeImg;
    HuoDongValue m_strNoticeTime;

    static NoticesInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
