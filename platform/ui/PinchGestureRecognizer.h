#pragma once
// Recognises two fingers moving apart or together: scale 1 at the start, the
// ratio of the fingers' distances as they move. The window has one finger, so
// the driver performs pinches (performTwoFingerGesture).
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    double velocity() const { return velocity_; }

    // Began at scale 1, Changed in steps to `scale`, Ended.
    void performTwoFingerGesture(double scale, double rotation) override;

private:
    double scale_ = 1;
    double velocity_ = 0;
};

} // namespace platform
