/*
 * Moves one gesture through its states and runs its actions. startTouch clears what the last touch
 * left; the subclass then calls begin, change and end for a continuous gesture or recognize for a
 * discrete one, and fail or cancel otherwise. A recogniser that requires another keeps its
 * recognition pending until the other's end, fail or cancel settles it through otherFinished. The
 * links between the two are weak, so neither keeps the other alive.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

GestureRecognizer::GestureRecognizer(Action action)
{
    addAction(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled && (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed))
        cancel();
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    if (!other || other.get() == this)
        return;
    requiredToFail_ = other;
    other->waiting_.push_back(weak_from_this());
}

Point GestureRecognizer::locationInView(const View* v) const
{
    if (!v)
        return location_;
    return v->convertPointFromView(location_, nullptr);
}

// Failed is counted although fail runs no action, and Possible stays 0 because startTouch sets the
// state directly.
int GestureRecognizer::count(GestureRecognizerState state) const
{
    return counts_[static_cast<int>(state)];
}

void GestureRecognizer::performTwoFingerGesture(double, double) { }

void GestureRecognizer::playTwoFingerGesture(
    const std::function<void()>& start, const std::function<void(double fraction)>& step)
{
    if (!isEnabled() || !view())
        return;
    auto keep = shared_from_this();
    Touch t;
    t.location = view()->convertPointToView(view()->bounds().center(), nullptr);
    startTouch(t);
    setTwoFingers(true);
    start();
    begin();
    const int steps = 4;
    // The fractions run 0.25, 0.5, 0.75, 1; a refusal by the delegate in begin leaves Failed, so
    // no step runs.
    for (int i = 1; i <= steps && state() != GestureRecognizerState::Failed; ++i) {
        step(static_cast<double>(i) / steps);
        change();
    }
    finishTouch();
    if (state() != GestureRecognizerState::Failed)
        end();
}

bool GestureRecognizer::claimsTouch() const
{
    return cancelsTouchesInView_ && claimed_;
}

void GestureRecognizer::startTouch(const Touch& touch)
{
    pendingRecognition_ = false;
    claimed_ = false;
    state_ = GestureRecognizerState::Possible;
    auto d = delegate_.lock();
    refused_ = d && !d->gestureRecognizerShouldReceiveTouch(*this, touch);
    engaged_ = !refused_;
    touching_ = true;
    touches_ = 1;
    location_ = touch.location;
    reset();
}

void GestureRecognizer::setState(GestureRecognizerState state)
{
    state_ = state;
    ++counts_[static_cast<int>(state)];
}

void GestureRecognizer::fire()
{
    auto keep = shared_from_this();
    // The actions run from a copy, because one of them may add another while the loop runs.
    auto actions = actions_;
    for (auto& a : actions)
        if (a)
            a(*this);
}

bool GestureRecognizer::mustWait() const
{
    auto other = requiredToFail_.lock();
    // A recogniser that refused this touch will not fail later, so waiting for it would never
    // finish.
    if (!other || !other->engaged_)
        return false;
    return other->state_ != GestureRecognizerState::Failed
        && other->state_ != GestureRecognizerState::Cancelled;
}

void GestureRecognizer::begin()
{
    auto d = delegate_.lock();
    if (d && !d->gestureRecognizerShouldBegin(*this)) {
        fail();
        return;
    }
    claimed_ = true;
    setState(GestureRecognizerState::Began);
    fire();
}

void GestureRecognizer::change()
{
    setState(GestureRecognizerState::Changed);
    fire();
}

void GestureRecognizer::end()
{
    setState(GestureRecognizerState::Ended);
    fire();
    engaged_ = false;
    // Copied, since the actions of those waiting run inside the loop and may register more.
    auto waiting = waiting_;
    for (auto& w : waiting)
        if (auto g = w.lock())
            g->otherFinished(false);
}

void GestureRecognizer::recognize()
{
    auto d = delegate_.lock();
    if (d && !d->gestureRecognizerShouldBegin(*this)) {
        fail();
        return;
    }
    claimed_ = true;
    // While waiting, the state stays Possible but the touch is already claimed. A single tap
    // waiting for a double tap fires when that fails and fails when that ends.
    if (mustWait()) {
        pendingRecognition_ = true;
        return;
    }
    pendingRecognition_ = false;
    engaged_ = true;
    end();
}

void GestureRecognizer::fail()
{
    pendingRecognition_ = false;
    setState(GestureRecognizerState::Failed);
    engaged_ = false;
    auto waiting = waiting_;
    for (auto& w : waiting)
        if (auto g = w.lock())
            g->otherFinished(true);
}

// Unlike fail it runs the actions; those waiting treat it as a failure and may go ahead.
void GestureRecognizer::cancel()
{
    pendingRecognition_ = false;
    setState(GestureRecognizerState::Cancelled);
    fire();
    engaged_ = false;
    auto waiting = waiting_;
    for (auto& w : waiting)
        if (auto g = w.lock())
            g->otherFinished(true);
}

void GestureRecognizer::otherFinished(bool failed)
{
    if (!pendingRecognition_)
        return;
    // Cleared first, so a call arriving while the actions run finds nothing pending and cannot
    // finish it twice.
    pendingRecognition_ = false;
    if (failed) {
        engaged_ = true;
        end();
    } else {
        fail();
    }
}

} // namespace platform
