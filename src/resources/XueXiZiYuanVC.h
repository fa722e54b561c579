#pragma once
// The learning-resources tab root. Each time it comes on screen it brings the
// learning red point of the root tab bar up to date.
// Until its subsystem lands it shows its name; its tab answers come from its position.
#include "app/BadgeTabScreen.h"
#include "app/HuoDongBaseVC.h"

class XueXiZiYuanVC : public HuoDongBaseVC, public BadgeTabScreen {
public:
    // Stores the tab position and takes the tab title as the screen's title.
    void setTabbarIndex(long long index);
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override;
    std::string tabImageName() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "XueXiZiYuanVC"; }

private:
    long long tabbarIndex_ = 0;
};
