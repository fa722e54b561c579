#pragma once
// The wall clock: seconds since 1970 (UTC). Tests fix it to a known instant so that
// dates shown or sent are predictable; the run loop's clock is a separate, monotonic one.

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
};

} // namespace platform
