#pragma once
// The program's text toast over a view (one second unless said otherwise).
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
    // The same, shown for `seconds` (the account screens keep theirs 3 seconds).
    static void showMsg(const std::string& message, platform::View& view, double seconds);
};

} // namespace hs
