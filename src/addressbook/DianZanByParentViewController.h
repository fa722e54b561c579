#pragma once
// A parent's likes for the teachers.
// Until its subsystem lands it shows its name.
#include "screenkit/PlaceholderScreen.h"

namespace hs {

class DianZanByParentViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "点赞";

    DianZanByParentViewController() : PlaceholderScreen(kTitle) { }
};

} // namespace hs
