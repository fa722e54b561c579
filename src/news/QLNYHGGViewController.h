#pragma once
// The offers and notices list.
// Until its subsystem lands it shows its name.
#include "screenkit/PlaceholderScreen.h"

namespace hs {

class QLNYHGGViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "优惠公告";

    QLNYHGGViewController() : PlaceholderScreen(kTitle) { }
};

} // namespace hs
