#pragma once
// The program's text toast over a view (one second unless said otherwise).
#include <functional>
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
    // A text overlay 150 points below the centre (margin 10) for `seconds`;
    // `then` runs when it has gone, unless the view went first.
    static void showTextThen(
        platform::View& view, const std::string& text, double seconds, std::function<void()> then);
};

} // namespace hs
