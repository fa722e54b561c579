#pragma once
// The voice-homework list.
// Until its subsystem lands it shows its name.
#include "screenkit/PlaceholderScreen.h"

namespace hs {

class VoicehomeworkViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "语音作业";

    VoicehomeworkViewController() : PlaceholderScreen(kTitle) { }
};

} // namespace hs
