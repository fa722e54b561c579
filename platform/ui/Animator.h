#pragma once
// Animations and screen transitions end on the run loop's clock: the model
// values change at once, the completion runs when the duration has passed.
// Tests move the manual clock forward, or finish everything at once.
#include <functional>

namespace platform {

class Animator {
public:
    // Default length of screen transitions (push, pop, present, dismiss).
    static constexpr double kTransitionDuration = 0.35;

    // Runs `animations` now and `completion(true)` after `delay + duration`.
    static void animate(double duration, double delay, std::function<void()> animations,
        std::function<void(bool)> completion);
    // Runs `done` after `duration` (immediately when animations are off).
    static void after(double duration, std::function<void()> done);

    // Runs every pending completion now, in order of their end times.
    static void finishAll();
    static int pendingCount();
    // Drops every pending completion without running it (between tests).
    static void discardAll();

    // Off: completions run at once, inside the call that started them.
    static void setEnabled(bool enabled);
    static bool enabled();
};

} // namespace platform
