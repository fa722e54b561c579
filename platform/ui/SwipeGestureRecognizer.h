#pragma once
// Recognises a quick stroke in one of the allowed directions: at least 50
// points along it, no more than half of that across, while the finger is down.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

namespace SwipeDirection {
enum : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
}

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 50;

    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned directions) { direction_ = directions; }
    // The direction of the stroke that was recognised.
    unsigned recognizedDirection() const { return recognized_; }

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    unsigned direction_ = SwipeDirection::Right;
    unsigned recognized_ = 0;
    Point start_;
};

} // namespace platform
