/*
 * Mixes plain strings, which fromDict always fills with integer text, and values that still know
 * whether they were null or missing.
 */
#pragma once
// One highlight moment of an event.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class MomentsInfo_sq {
public:
    std::string m_strmomentId;
    HuoDongValue m_strmomentImg;
    HuoDongValue m_strmomentUser;
    HuoDongValue m_strmomentContent;
    HuoDongValue m_strmomentVideo;
    // A count held as text; convert it before doing arithmetic or comparing sizes.
    std::string m_strmomentPraises;
    std::string m_strmomentComs;
    HuoDongValue m_strmomentTime;
    HuoDongValue m_strmomentUserId;

    static MomentsInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
