#pragma once
// One highlight moment in full ("getshowdetail"), read from the reply's "msgobject".
#include "clients/activity/HuoDongBaseList_sq.h"

#include <string>

namespace hs {

class ShowDetailInfo : public HuoDongBaseList_sq {
public:
    std::string m_strMomentId = "0";
    HuoDongValue m_strMomentFile;
    HuoDongValue m_strMomentUser;
    HuoDongValue m_strMomentAct;
    HuoDongValue m_strMomentTitle;

    static ShowDetailInfo fromDict(const platform::Json& reply);
};

} // namespace hs
