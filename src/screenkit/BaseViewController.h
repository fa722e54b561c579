#pragma once
// The base of the older shell's tab homes: the news button's action, which
// asks the older shell (by "PresentZiXunVC", no object) to present the news home.
#include "platform/ui/ViewController.h"

namespace hs {

class BaseViewController : public platform::ViewController {
public:
    static constexpr const char* kPresentNews = "PresentZiXunVC";

    void tapZXButton();
};

} // namespace hs
