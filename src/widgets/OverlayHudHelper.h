#pragma once
// The program's one-second text toast over a view.
#include <string>

namespace platform {
class View;
}

namespace hs {

class OverlayHudHelper {
public:
    // A text-only overlay with the message, 150 points below the view's centre,
    // that hides itself (animated) one second later and then leaves the view.
    static void showMsg(const std::string& message, platform::View& view);
};

} // namespace hs
