/*
 * Carries a series of taps through the touch callbacks. A finger going down starts or continues
 * the series, and one coming up either completes it or arms a timer. That timer fails the series
 * unless the next touch stops it first. Once failedThisTouch_ is set, the rest of that touch can
 * neither recognise nor fail again.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace platform {

TapGestureRecognizer::~TapGestureRecognizer()
{
    stopTimer();
}

void TapGestureRecognizer::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void TapGestureRecognizer::touchBegan(const Touch& t)
{
    stopTimer();
    if (isPending() && t.tapCount > 1) {
        // The recogniser it waits for is seeing a series of taps: this one lost.
        fail();
        failedThisTouch_ = true;
        return;
    }
    // A later tap of a series keeps the series going; anything else starts over.
    bool series = t.tapCount > 1 && isEngaged() && state() == GestureRecognizerState::Possible;
    if (!series)
        startTouch(t);
    setTouchLocation(t.location);
    start_ = t.location;
    failedThisTouch_ = refusedTouch();
}

void TapGestureRecognizer::touchMoved(const Touch& t)
{
    if (failedThisTouch_)
        return;
    // The distance is a straight line from where this touch began: a move of 6 by 8 points gives
    // exactly 10 and still counts as a tap.
    if (std::hypot(t.location.x - start_.x, t.location.y - start_.y) > kAllowableMovement) {
        failedThisTouch_ = true;
        fail();
    }
}

void TapGestureRecognizer::touchEnded(const Touch& t)
{
    finishTouch();
    if (failedThisTouch_ || state() != GestureRecognizerState::Possible)
        return;
    setTouchLocation(t.location);
    if (t.tapCount >= taps_) {
        recognize();
        return;
    }
    // The timer holds the recogniser weakly, so a pending wait does not keep it alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = RunLoop::main().postAfter(kMultiTapInterval, [weak] {
        if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) {
            self->timer_.reset();
            if (self->state() == GestureRecognizerState::Possible && self->isEngaged())
                self->fail();
        }
    });
}

void TapGestureRecognizer::touchCancelled(const Touch&)
{
    finishTouch();
    stopTimer();
    if (!failedThisTouch_ && state() == GestureRecognizerState::Possible)
        fail();
}

} // namespace platform
