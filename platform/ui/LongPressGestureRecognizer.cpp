/*
 * Runs one timer per accepted touch, and whichever comes first decides the gesture. If the timer
 * fires while the state is still Possible, the press begins and later moves report changes; if the
 * finger strays, lifts or is cancelled before that, the timer is stopped and the gesture fails.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace platform {

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    stopTimer();
}

void LongPressGestureRecognizer::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void LongPressGestureRecognizer::touchBegan(const Touch& t)
{
    // A timer left from an earlier touch must not begin this one.
    stopTimer();
    startTouch(t);
    if (refusedTouch())
        return;
    start_ = t.location;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The duration is read here, so changing it affects the next touch and not one in progress.
    // The weak reference lets the recognizer go away while the timer is pending.
    timer_ = RunLoop::main().postAfter(minimumPressDuration_, [weak] {
        if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock())) {
            self->timer_.reset();
            if (self->state() == GestureRecognizerState::Possible && self->isEngaged())
                self->begin();
        }
    });
}

void LongPressGestureRecognizer::touchMoved(const Touch& t)
{
    setTouchLocation(t.location);
    if (state() == GestureRecognizerState::Possible) {
        // This is the straight distance from the first touch, not the length of the path. With the
        // default limit of 10, an offset of (6, 8) is exactly 10 and still allowed, while (8, 8)
        // is about 11.3 and fails. Once the press has begun there is no limit.
        if (std::hypot(t.location.x - start_.x, t.location.y - start_.y) > allowableMovement_) {
            stopTimer();
            fail();
        }
        return;
    }
    if ((state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        && !(t.location == t.previousLocation))
        change();
}

void LongPressGestureRecognizer::touchEnded(const Touch& t)
{
    finishTouch();
    stopTimer();
    // Set before end(), so the gesture ends at the point where the finger lifted.
    setTouchLocation(t.location);
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        end();
    else if (state() == GestureRecognizerState::Possible && isEngaged())
        fail();
}

void LongPressGestureRecognizer::touchCancelled(const Touch&)
{
    finishTouch();
    stopTimer();
    // A press already begun is cancelled; one still waiting for its timer simply fails.
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        cancel();
    else if (state() == GestureRecognizerState::Possible && isEngaged())
        fail();
}

} // namespace platform
