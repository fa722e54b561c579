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
    // How far below the view's centre the messages stand, unless a page says otherwise.
    static constexpr double kYOffset = 150;

    // A text-only overlay with the message, 150 points below the view's centre,
    // that hides itself (animated) one second later and then leaves the view.
    static void showMsg(const std::string& message, platform::View& view);
    // The same, shown for `seconds` (the account screens keep theirs 3 seconds).
    static void showMsg(const std::string& message, platform::View& view, double seconds);
    // The same, `yOffset` points below the centre, for `seconds`.
    static void showMsg(const std::string& message, platform::View& view, double seconds, double yOffset);
    // A text overlay 150 points below the centre (margin 10) for `seconds`;
    // `then` runs when it has gone, unless the view went first.
    static void showTextThen(
        platform::View& view, const std::string& text, double seconds, std::function<void()> then);
};

} // namespace hs
