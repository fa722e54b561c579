/*
 * Follows a finger in window coordinates: touchBegan sets the start, moves update velocity and
 * position before driving the state, and a lift or cancel closes the gesture. Translation is
 * worked out on demand from start_, which setTranslation shifts.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace platform {

Point PanGestureRecognizer::translationInView(const View* v) const
{
    if (!v)
        return {current_.x - start_.x, current_.y - start_.y};
    Point a = v->convertPointFromView(start_, nullptr);
    Point b = v->convertPointFromView(current_, nullptr);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*)
{
    // The start moves instead of an offset being kept: with the finger at x 50, setting 0 makes
    // start_ 50, and a move to 53 then reads 3.
    start_ = {current_.x - translation.x, current_.y - translation.y};
}

Point PanGestureRecognizer::velocityInView(const View*) const
{
    return velocity_;
}

void PanGestureRecognizer::touchBegan(const Touch& t)
{
    startTouch(t);
    start_ = current_ = t.location;
    velocity_ = {};
    lastTime_ = t.timestamp;
}

void PanGestureRecognizer::touchMoved(const Touch& t)
{
    if (refusedTouch() || state() == GestureRecognizerState::Failed)
        return;
    double dt = t.timestamp - lastTime_;
    // Events sharing a timestamp would divide by zero, so they keep the earlier velocity.
    if (dt > 0)
        velocity_ = {(t.location.x - current_.x) / dt, (t.location.y - current_.y) / dt};
    lastTime_ = t.timestamp;
    current_ = t.location;
    setTouchLocation(t.location);
    if (state() == GestureRecognizerState::Possible) {
        if (std::hypot(current_.x - start_.x, current_.y - start_.y) >= kStartDistance)
            begin();
        // The move that reaches the distance only begins the gesture; change() waits for the next
        // one.
        return;
    }
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        change();
}

void PanGestureRecognizer::touchEnded(const Touch& t)
{
    finishTouch();
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) {
        // A lift at a new place counts as one last move, so end() runs with the final position and
        // velocity.
        if (!(t.location == current_))
            touchMoved(t);
        end();
    } else if (state() == GestureRecognizerState::Possible && isEngaged()) {
        fail();
    }
}

void PanGestureRecognizer::touchCancelled(const Touch&)
{
    finishTouch();
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        cancel();
    else if (state() == GestureRecognizerState::Possible && isEngaged())
        fail();
}

} // namespace platform
