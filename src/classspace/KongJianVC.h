#pragma once
// The space tab root.
// Until its subsystem lands it shows its name; its tab answers come from its position.
#include "app/BadgeTabScreen.h"
#include "app/HuoDongBaseVC.h"

class KongJianVC : public HuoDongBaseVC, public BadgeTabScreen {
public:
    // Stores the tab position and takes the tab title as the screen's title.
    void setTabbarIndex(long long index);
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override;
    std::string tabImageName() const override;

    void viewDidLoad() override;
    std::string className() const override { return "KongJianVC"; }

private:
    long long tabbarIndex_ = 0;
};
