#pragma once
// What the class space's pages read from a keyboard notification: how long the
// keyboard moves, and where it ends in a view's coordinates.
#include "platform/ui/Geometry.h"

namespace platform {
struct Notification;
class View;
} // namespace platform

namespace hs {

class KeyboardMotion {
public:
    // The keyboard's animation duration (0.25 s when the notification has none).
    static double duration(const platform::Notification& notification);
    // The keyboard's final frame in the coordinates of `view`.
    static platform::Rect endFrame(const platform::Notification& notification, const platform::View& view);
};

} // namespace hs
