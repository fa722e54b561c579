#pragma once
// The wall clock: seconds since 1970 (UTC). Tests fix it to a known instant so that
// dates shown or sent are predictable; the run loop's clock is a separate, monotonic one.
#include <functional>
#include <memory>

namespace platform {

class WallClock {
public:
    static double now();
    // Fixes now() at `secondsSince1970` until clear() (tests).
    static void set(double secondsSince1970);
    // Moves a fixed clock forward (tests).
    static void advance(double seconds);
    static void clear();
    static bool isFixed();
    // Calls `moved` after each set(), advance() and clear(), on the caller's
    // thread, until the returned handle goes: a thread sleeping until a time of
    // this clock looks again when a test moves it.
    static std::shared_ptr<void> watchMoves(std::function<void()> moved);
};

} // namespace platform
