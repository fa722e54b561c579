#include "platform/ui/Switch.h"

namespace platform {

Switch::Switch() : Control(Rect(0, 0, kWidth, kHeight)) { }

// The switch keeps its own size, as the platform's does.
Switch::Switch(const Rect& frame) : Control(Rect(frame.x(), frame.y(), kWidth, kHeight)) { }

void Switch::setOn(bool on, bool)
{
    on_ = on;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch& touch)
{
    if (!isTouchInside())
        return;
    on_ = !on_;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

} // namespace platform
