#pragma once
// Recognises taps: a finger that goes down and up without moving more than 10
// points, the required number of times (the touch's tap count). A recogniser
// for two taps that saw one fails when no second tap begins within 0.35 s.
#include "platform/ui/GestureRecognizer.h"

namespace platform {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMultiTapInterval = 0.35;

    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return 1; }

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    void stopTimer();
    int taps_ = 1;
    Point start_;
    bool failedThisTouch_ = false;
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
