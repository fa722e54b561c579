#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace platform {

void PinchGestureRecognizer::performTwoFingerGesture(double scale, double)
{
    if (scale <= 0)
        return;
    playTwoFingerGesture(
        [this] {
            scale_ = 1;
            velocity_ = 0;
        },
        [this, scale](double fraction) {
            double next = std::pow(scale, fraction);
            velocity_ = (next - scale_) / 0.05;
            scale_ = next;
        });
}

} // namespace platform
