#pragma once
// The class-group chat list.
// Until its subsystem lands it shows its name.
#include "app/PlaceholderScreen.h"

namespace hs {

class VoiceMeetingViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "语音家长会";

    VoiceMeetingViewController() : PlaceholderScreen(kTitle) { }
};

} // namespace hs
