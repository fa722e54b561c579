/*
 * Measures a finger's travel from where it went down until it runs clearly along one axis. A
 * stroke in an allowed direction is recognised and any other fails, as does a touch that ends
 * undecided.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace platform {

void SwipeGestureRecognizer::touchBegan(const Touch& t)
{
    startTouch(t);
    start_ = t.location;
    recognized_ = 0;
}

void SwipeGestureRecognizer::touchMoved(const Touch& t)
{
    if (refusedTouch() || state() != GestureRecognizerState::Possible || !isEngaged())
        return;
    setTouchLocation(t.location);
    double dx = t.location.x - start_.x, dy = t.location.y - start_.y;
    unsigned dir = 0;
    // A move of (60, 20) is Right, since 20 is within half of 60; (60, 40) gives no direction yet
    // and waits.
    if (std::abs(dx) >= kMinimumDistance && std::abs(dy) <= std::abs(dx) / 2)
        dir = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    else if (std::abs(dy) >= kMinimumDistance && std::abs(dx) <= std::abs(dy) / 2)
        dir = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    if (dir == 0)
        return;
    if (!(dir & direction_)) {
        fail();
        return;
    }
    recognized_ = dir;
    recognize();
}

void SwipeGestureRecognizer::touchEnded(const Touch& t)
{
    // The lift point counts as a last move.
    touchMoved(t);
    finishTouch();
    if (state() == GestureRecognizerState::Possible && isEngaged() && !isPending())
        fail();
}

void SwipeGestureRecognizer::touchCancelled(const Touch&)
{
    finishTouch();
    if (state() == GestureRecognizerState::Possible && isEngaged() && !isPending())
        fail();
}

} // namespace platform
