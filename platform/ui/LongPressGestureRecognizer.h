#pragma once
// Recognises a finger held still for the minimum duration (0.5 s on the run
// loop's clock): Began once when the time is up, Changed as it moves, Ended
// when it lifts. Moving more than the allowable distance before that fails.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    void stopTimer();
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    Point start_;
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
