#pragma once
// "我的上传": the works the user uploaded, two to a row; a tap opens the work's
// detail titled "我的上传详情".
#include "activity/MyZuoPingListVC.h"

namespace hs {

class MyUploadVC : public MyZuoPingListVC {
public:
    static constexpr const char* kTitle = "我的上传";
    static constexpr const char* kDetailTitle = "我的上传详情";
    static constexpr const char* kWorksType = "3";

    MyUploadVC()
        : MyZuoPingListVC(kTitle, kWorksType, kDetailTitle)
    {
    }
};

} // namespace hs
