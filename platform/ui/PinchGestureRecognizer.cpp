#include "platform/ui/PinchGestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace platform {

void PinchGestureRecognizer::performTwoFingerGesture(double scale, double)
{
    if (!isEnabled() || !view() || scale <= 0)
        return;
    auto keep = shared_from_this();
    Touch t;
    t.location = view()->convertPointToView(view()->bounds().center(), nullptr);
    startTouch(t);
    setTwoFingers(true);
    scale_ = 1;
    velocity_ = 0;
    begin();
    const int steps = 4;
    for (int i = 1; i <= steps && state() != GestureRecognizerState::Failed; ++i) {
        double next = std::pow(scale, static_cast<double>(i) / steps);
        velocity_ = (next - scale_) / 0.05;
        scale_ = next;
        change();
    }
    finishTouch();
    if (state() != GestureRecognizerState::Failed)
        end();
}

} // namespace platform
