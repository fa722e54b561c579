#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>
#include <memory>

namespace platform {

void PinchGestureRecognizer::performTwoFingerGesture(double scale, double)
{
    if (scale <= 0)
        return;
    // The fingers' spread so far; the reported scale grows by its steps, so a
    // handler that sets the scale back to 1 reads each step's change.
    auto spread = std::make_shared<double>(1);
    playTwoFingerGesture(
        [this, spread] {
            scale_ = 1;
            velocity_ = 0;
            *spread = 1;
        },
        [this, scale, spread](double fraction) {
            double next = std::pow(scale, fraction);
            velocity_ = (next - *spread) / 0.05;
            scale_ *= next / *spread;
            *spread = next;
        });
}

} // namespace platform
