#pragma once
// What of a window changed between two frames, so that a window on screen
// draws only that part again: each visible view is folded into a number of
// what it shows itself (place, size, colours, text, pictures, properties, its
// drawing requests), with the part of the window it and its subviews reach.
// When the same views show in the same order, the change is where the views
// whose number or place changed reach, before and after (a view moved with
// its parent is the parent's change); otherwise it is the whole window.
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform {

class View;
class Window;

class FrameDamage {
public:
    struct Shown {
        const View* view = nullptr;
        std::size_t look = 0; // what the view shows of itself
        Rect place; // its bounds in the window
        Rect reach; // what it draws over in the window, its subviews' too unless it clips them
    };
    struct Frame {
        std::vector<Shown> shown;
        bool overlay = false; // an alert or sheet was drawn over the views
    };

    // The window's visible views in drawing order. Hidden views are in it
    // (their subviews not): one shown again changes the list.
    static Frame capture(const Window& window);
    // The part of the window to draw again, in points: empty when nothing
    // changed, nullopt when the whole window must be drawn (the views shown
    // are not the same ones, or an overlay shows over the window in either
    // frame: one gone uncovers what it hid, whether the views changed or not).
    static std::optional<Rect> changed(const Frame& before, const Frame& now, const Window& window);
};

} // namespace platform
