#include "platform/ui/RotationGestureRecognizer.h"

namespace platform {

void RotationGestureRecognizer::performTwoFingerGesture(double, double radians)
{
    playTwoFingerGesture(
        [this] {
            rotation_ = 0;
            velocity_ = 0;
        },
        [this, radians](double fraction) {
            double next = radians * fraction;
            velocity_ = (next - rotation_) / 0.05;
            rotation_ = next;
        });
}

} // namespace platform
