#pragma once
// One activity notice in full ("getnoticedetail"), read from the reply's "msgobject".
#include "clients/activity/HuoDongBaseList_sq.h"

namespace hs {

class NoticedetailInfo_sq : public HuoDongBaseList_sq {
public:
    HuoDongValue m_strNoticeTitle;
    HuoDongValue m_strNoticeContent;
    HuoDongValue m_strNoticeImg;
    HuoDongValue m_strNoticeTime;

    static NoticedetailInfo_sq fromDict(const platform::Json& reply);
};

} // namespace hs
