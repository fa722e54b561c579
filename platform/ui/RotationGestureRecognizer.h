#pragma once
// Recognises two fingers turning: rotation in radians from the start,
// clockwise positive. The driver performs rotations (performTwoFingerGesture).
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double rotation() const { return rotation_; }
    void setRotation(double radians) { rotation_ = radians; }
    double velocity() const { return velocity_; }

    void performTwoFingerGesture(double scale, double rotation) override;

private:
    double rotation_ = 0;
    double velocity_ = 0;
};

} // namespace platform
