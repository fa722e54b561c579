/*
 * Turns finger motions into the touch events a window receives. Drags and flings share one path
 * that sends a start, evenly spaced moves and a lift, and differ in whether the finger rests
 * first. A press and its release are separate calls joined by the stored finger point, so the
 * press has to come first. Scrolling a list through is built from drags, while two-finger gestures
 * bypass the window.
 */
#include "support/UiMotion.h"

#include "support/UiDriver.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform;

Point UiMotion::centreOf(const View& view) const
{
    Rect r = driver_.visibleRect(view);
    return r.center();
}

void UiMotion::move(Point start, double dx, double dy, int steps, bool rest)
{
    auto& w = driver_.window();
    driver_.layout();
    w.sendTouch(TouchPhase::Began, start);
    steps = steps < 1 ? 1 : steps;
    Point p = start;
    for (int i = 1; i <= steps; ++i) {
        // Each point is worked out from the start, so rounding does not add up: dy = -100 in 10
        // steps gives offsets -10, -20 and so on to -100.
        p = {start.x + dx * i / steps, start.y + dy * i / steps};
        w.sendTouch(TouchPhase::Moved, p);
    }
    if (rest)
        w.sendTouch(TouchPhase::Stationary, p);
    w.sendTouch(TouchPhase::Ended, p);
}

void UiMotion::drag(const View& view, double dx, double dy, int steps)
{
    move(centreOf(view), dx, dy, steps, true);
}

void UiMotion::dragFrom(Point start, double dx, double dy, int steps)
{
    move(start, dx, dy, steps, true);
}

bool UiMotion::scrollToEndAndBack(ScrollView& view, int maxDrags)
{
    // A drag goes no further than the end it moves to: one past the start
    // would pull the list to refresh, one past the end to load more.
    const auto top = [&] { return -view.contentInset().top; };
    const auto bottom = [&] {
        // Content shorter than the view ends where it starts: 300 high in a 500 view without
        // insets gives max(0, -200) = 0.
        return std::max(top(), view.contentSize().height + view.contentInset().bottom - view.bounds().height());
    };
    const double half = view.bounds().height() / 2;
    const auto through = [&](bool down) {
        for (int i = 0; i < maxDrags; ++i) {
            const double before = view.contentOffset().y;
            const double left = down ? bottom() - before : before - top();
            if (left < 1)
                return true;
            // With half = 250 and 600 left, the drags ask for 250, 250 and 100.
            const double step = std::min(half, left);
            drag(view, 0, down ? -step : step);
            driver_.finishAnimations();
            driver_.layout();
            // A drag that moved nothing counts as the end, so a view that cannot scroll does not
            // use up maxDrags.
            if (view.contentOffset().y == before)
                return true;
        }
        return false;
    };
    const bool end = through(true);
    // The way back runs even when the way down ran out of drags, as through(false) stands before
    // the &&.
    return through(false) && end;
}

void UiMotion::fling(const View& view, double dx, double dy, int steps)
{
    move(centreOf(view), dx, dy, steps, false);
}

void UiMotion::flingFrom(Point start, double dx, double dy, int steps)
{
    move(start, dx, dy, steps, false);
}

void UiMotion::press(const View& view)
{
    driver_.layout();
    fingerAt_ = centreOf(view);
    driver_.window().sendTouch(TouchPhase::Began, fingerAt_);
}

void UiMotion::release()
{
    driver_.window().sendTouch(TouchPhase::Ended, fingerAt_);
}

void UiMotion::longPress(const View& view, double seconds)
{
    press(view);
    // Timers due during the hold run while the finger is still down.
    driver_.advance(seconds);
    release();
}

void UiMotion::pinch(ScrollView& view, double scale)
{
    Rect b = view.bounds();
    view.pinch(scale, {b.x() + b.width() / 2, b.y() + b.height() / 2});
}

void UiMotion::pinch(GestureRecognizer& recognizer, double scale)
{
    recognizer.performTwoFingerGesture(scale, 0);
}

void UiMotion::rotate(GestureRecognizer& recognizer, double radians)
{
    recognizer.performTwoFingerGesture(1, radians);
}
