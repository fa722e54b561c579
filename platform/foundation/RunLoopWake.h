#pragma once
// For a loop that sleeps on something other than the main loop (a desktop
// window's events) and runs the main loop's work when it wakes: how long it may
// sleep before a timer falls due, and a call whenever a task is posted, so that
// a task posted from another thread wakes it. Timers need no call: they are
// scheduled on the main thread, whose loop asks again before it sleeps.
#include <functional>

namespace platform {

class RunLoopWake {
public:
    // Seconds of real time until the main loop's earliest timer falls due: 0
    // when one is due, infinity when none is scheduled (or the clock is manual).
    static double secondsUntilNextTimer();
    // Called on the posting thread after each task posted to the main loop; one
    // handler, an empty one removes it.
    static void setHandler(std::function<void()> handler);
};

} // namespace platform
