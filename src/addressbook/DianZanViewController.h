#pragma once
// A teacher's likes received.
// Until its subsystem lands it shows its name.
#include "screenkit/PlaceholderScreen.h"

namespace hs {

class DianZanViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "点赞";

    DianZanViewController() : PlaceholderScreen(kTitle) { }
};

} // namespace hs
