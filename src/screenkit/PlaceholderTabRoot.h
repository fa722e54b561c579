#pragma once
// A root screen of the main tab bar whose subsystem has not filled it yet: it
// shows its tab's name, and its tab answers come from its position.
#include "screenkit/BadgeTabScreen.h"
#include "screenkit/HuoDongBaseVC.h"

namespace hs {

class PlaceholderTabRoot : public HuoDongBaseVC, public BadgeTabScreen {
public:
    // Stores the tab position and takes the tab title as the screen's title.
    void setTabbarIndex(long long index);
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override;
    std::string tabImageName() const override;

    void viewDidLoad() override;

private:
    long long tabbarIndex_ = 0;
};

} // namespace hs
