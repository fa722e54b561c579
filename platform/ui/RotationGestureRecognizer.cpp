#include "platform/ui/RotationGestureRecognizer.h"

#include <memory>

namespace platform {

void RotationGestureRecognizer::performTwoFingerGesture(double, double radians)
{
    // The fingers' turn so far; the reported rotation grows by its steps, so a
    // handler that sets the rotation back to 0 reads each step's change.
    auto turned = std::make_shared<double>(0);
    playTwoFingerGesture(
        [this, turned] {
            rotation_ = 0;
            velocity_ = 0;
            *turned = 0;
        },
        [this, radians, turned](double fraction) {
            double next = radians * fraction;
            velocity_ = (next - *turned) / 0.05;
            rotation_ += next - *turned;
            *turned = next;
        });
}

} // namespace platform
