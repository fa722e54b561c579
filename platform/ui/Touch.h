#pragma once
// One finger on the screen. Locations are kept in window coordinates.
#include "platform/ui/Geometry.h"

#include <memory>

namespace platform {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Point location; // window coordinates
    Point previousLocation; // window coordinates
    int tapCount = 1;
    double timestamp = 0;
    std::weak_ptr<View> view; // the view hit when the touch began
    Window* window = nullptr;

    // The location in `view`'s coordinates (window coordinates for nullptr).
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
};

} // namespace platform
