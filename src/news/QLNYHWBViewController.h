#pragma once
// "公告详情": the page the offers list fills with an offer's web page.
#include "screenkit/HuoDongBaseVC.h"

namespace hs {

class QLNYHWBViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "公告详情";

    QLNYHWBViewController() { setTitle(kTitle); }
    void viewDidLoad() override
    {
        HuoDongBaseVC::viewDidLoad();
        setTitle(kTitle);
    }
    // Closes what the page's navigation stack presents; no control of the page sends it.
    void btn();
};

} // namespace hs
