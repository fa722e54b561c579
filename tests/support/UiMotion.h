#pragma once
// Finger motions for the UI driver: drags, flings, swipes, long presses and
// two-finger pinches and rotations. Each step of a motion is one touch event;
// the window spaces touch events 0.05 s apart, so a step of d points moves at
// 20 d points per second.
#include "platform/ui/Geometry.h"

#include <memory>

namespace platform {
class View;
class ScrollView;
class GestureRecognizer;
} // namespace platform

class UiDriver;

class UiMotion {
public:
    explicit UiMotion(UiDriver& driver) : driver_(driver) { }

    // Moves a finger from the centre of the view's visible part by (dx, dy) in
    // even steps; the finger rests before it lifts, so nothing flies on.
    void drag(const platform::View& view, double dx, double dy, int steps = 10);
    void dragFrom(platform::Point start, double dx, double dy, int steps = 10);
    // The same, but the finger lifts while still moving (the last step's speed).
    void fling(const platform::View& view, double dx, double dy, int steps = 5);
    void flingFrom(platform::Point start, double dx, double dy, int steps = 5);
    // A finger held on the view for `seconds` of the run loop's clock, then lifted.
    void longPress(const platform::View& view, double seconds);
    // Puts a finger down (and keeps it there) / lifts it.
    void press(const platform::View& view);
    void release();

    // Drags the scroll view's content up half its height at a time until its
    // end shows, then down until its start shows, never past either end,
    // as a person reads a list through and back; at most `maxDrags` each way.
    // True when both ends were reached.
    bool scrollToEndAndBack(platform::ScrollView& view, int maxDrags = 400);

    // Two-finger gestures: the driver hands them to the scroll view or to the
    // recogniser, as the window knows one finger only.
    void pinch(platform::ScrollView& view, double scale);
    void pinch(platform::GestureRecognizer& recognizer, double scale);
    void rotate(platform::GestureRecognizer& recognizer, double radians);

    // The centre of the view's visible part in window coordinates.
    platform::Point centreOf(const platform::View& view) const;

private:
    void move(platform::Point start, double dx, double dy, int steps, bool rest);
    UiDriver& driver_;
    platform::Point fingerAt_;
};
