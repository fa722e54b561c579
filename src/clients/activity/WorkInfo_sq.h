#pragma once
// One pupil's work of a works list; the picture address comes escaped for loading.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class WorkInfo_sq {
public:
    std::string m_strWorkId;
    std::string m_strWorkType;
    HuoDongValue m_strWorkImage;
    HuoDongValue m_strWorkTitle;
    HuoDongValue m_strWorkUser;
    std::string m_strWorkRank;
    std::string m_strWorkVotes;
    HuoDongValue m_strWorkCity;
    HuoDongValue m_strWorkSchool;
    HuoDongValue m_strWorkClass;

    static WorkInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
