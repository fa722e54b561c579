#pragma once
// The activities tab root. Until its screens land it shows its name; it
// carries the daily lucky draw (page "101").
#include "app/BadgeTabScreen.h"
#include "app/HuoDongBaseVC.h"

#include <memory>

namespace hs {

class DailyDrawHook;

class HuoDongHomeVC : public HuoDongBaseVC, public BadgeTabScreen {
public:
    static constexpr const char* kTabTitle = "活动";
    static constexpr const char* kTabImageName = "main_tab_home_act_nor.png";
    static constexpr const char* kDrawPageCode = "101";

    HuoDongHomeVC();
    ~HuoDongHomeVC() override;

    void setTabbarIndex(long long index) { tabbarIndex_ = index; }
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override { return kTabTitle; }
    std::string tabImageName() const override { return kTabImageName; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

private:
    long long tabbarIndex_ = 0;
    std::shared_ptr<DailyDrawHook> draw_;
};

} // namespace hs
