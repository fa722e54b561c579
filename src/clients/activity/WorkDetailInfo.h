#pragma once
// One work in full ("getworkdetail"), read from the reply's "msgobject"; the
// picture address stays as it came.
#include "clients/activity/HuoDongBaseList_sq.h"

#include <optional>
#include <string>

namespace hs {

class WorkDetailInfo : public HuoDongBaseList_sq {
public:
    HuoDongValue m_strActName;
    HuoDongValue m_strWorkCity;
    HuoDongValue m_strWorkClass;
    std::optional<std::string> m_strWorkImg;
    HuoDongValue m_strWorkSchool;
    std::optional<std::string> m_strWorkVotes;
    std::optional<std::string> m_strWorkId;
    HuoDongValue m_strWorkFile;
    HuoDongValue m_strWorkType;
    HuoDongValue m_strWorkTitle;
    HuoDongValue m_strWorkUser;
    std::optional<std::string> m_strWorkRank;

    static WorkDetailInfo fromDict(const platform::Json& reply);
};

} // namespace hs
