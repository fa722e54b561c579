#pragma once
// The status-bar look that a screen drawing a bar of its own asks for while it
// is up (dark text on a light bar, light text on a dark bar or a picture), and
// the look it found given back when it goes: take() as it appears (again when
// its bar changes), giveBack() as it goes.
#include "platform/ui/ViewController.h"

#include <optional>

namespace platform {

class StatusBarHold {
public:
    void take(StatusBarStyle style);
    void giveBack();

private:
    std::optional<StatusBarStyle> found_;
};

} // namespace platform
