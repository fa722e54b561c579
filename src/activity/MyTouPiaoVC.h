#pragma once
// "我的投票": the works the user voted for, two to a row; a tap opens the work's
// detail titled "我的投票详情".
#include "activity/MyZuoPingListVC.h"

namespace hs {

class MyTouPiaoVC : public MyZuoPingListVC {
public:
    static constexpr const char* kTitle = "我的投票";
    static constexpr const char* kDetailTitle = "我的投票详情";
    static constexpr const char* kWorksType = "4";

    MyTouPiaoVC()
        : MyZuoPingListVC(kTitle, kWorksType, kDetailTitle)
    {
    }
};

} // namespace hs
