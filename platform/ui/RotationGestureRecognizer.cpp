#include "platform/ui/RotationGestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

void RotationGestureRecognizer::performTwoFingerGesture(double, double radians)
{
    if (!isEnabled() || !view())
        return;
    auto keep = shared_from_this();
    Touch t;
    t.location = view()->convertPointToView(view()->bounds().center(), nullptr);
    startTouch(t);
    setTwoFingers(true);
    rotation_ = 0;
    velocity_ = 0;
    begin();
    const int steps = 4;
    for (int i = 1; i <= steps && state() != GestureRecognizerState::Failed; ++i) {
        double next = radians * i / steps;
        velocity_ = (next - rotation_) / 0.05;
        rotation_ = next;
        change();
    }
    finishTouch();
    if (state() != GestureRecognizerState::Failed)
        end();
}

} // namespace platform
