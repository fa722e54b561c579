#pragma once
// The activities tab root. Until its subsystem lands it shows its name.
#include "app/BadgeTabScreen.h"
#include "app/HuoDongBaseVC.h"

namespace hs {

class HuoDongHomeVC : public HuoDongBaseVC, public BadgeTabScreen {
public:
    static constexpr const char* kTabTitle = "活动";
    static constexpr const char* kTabImageName = "main_tab_home_act_nor.png";

    HuoDongHomeVC();

    void setTabbarIndex(long long index) { tabbarIndex_ = index; }
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override { return kTabTitle; }
    std::string tabImageName() const override { return kTabImageName; }

    void viewDidLoad() override;

private:
    long long tabbarIndex_ = 0;
};

} // namespace hs
