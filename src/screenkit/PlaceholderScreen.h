#pragma once
// A pushed screen whose subsystem has not filled it yet: the base screen's bar
// and back button, its title in the bar and in the middle of the view.
#include "screenkit/HuoDongBaseVC.h"

#include <string>

namespace hs {

class PlaceholderScreen : public HuoDongBaseVC {
public:
    explicit PlaceholderScreen(std::string title);

    void viewDidLoad() override;
};

} // namespace hs
