#pragma once
// Runs the main loop until a callback came or a time-out passed, so tests can wait
// for replies that arrive through RunLoop::main() without sleeping. A wait that
// times out fails with what it waited for and what it saw, for the run on a loaded
// machine that may be the only one to see it. The time-out is generous (a wait ends
// as soon as its state comes, so only a failing wait spends it): a sanitized build
// on two loaded cores may take seconds for what takes a fraction of one alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class MainLoopWait {
public:
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer slows every access of the program's own code five to ten
    // times (megabytes of chat frames read and written take a minute).
    static constexpr double kTimeout = 120;
#else
    static constexpr double kTimeout = 30;
#endif

    // A wait for the page renderer's answer: the renderer is ended by its own
    // limits (its processor time, its memory, a stretch without progress), so
    // the answer comes however busy the machine; this is only a far backstop
    // (two busy cores slow a renderer at its processor limit tenfold and more).
    static constexpr double kRendererAnswerTimeout = 300;

    explicit MainLoopWait(double timeoutSeconds = kTimeout);

    // Records one arrival; callable from any thread. Safe to call after the wait ended.
    void notify();
    // A callable that notifies; it stays valid even when this object is gone.
    std::function<void()> signal() const;
    // Runs the main loop until `count` arrivals in all, or the time-out; true when they came.
    testing::AssertionResult wait(int count = 1);
    int count() const;

    // Runs the main loop until `done()` holds or the time-out passed.
    static testing::AssertionResult until(const std::function<bool()>& done, double timeoutSeconds = kTimeout);
    // The same, naming what it waits for; on a time-out the failure also shows what
    // `seen()` tells of the state then.
    static testing::AssertionResult until(const std::string& awaited, const std::function<bool()>& done,
        const std::function<std::string()>& seen = {}, double timeoutSeconds = kTimeout);

    // Runs the main loop until no work is in flight (platform::WorkInFlight: a
    // voice or a sound playing, a transfer, an open web socket), no background
    // worker has work and no task is posted: whatever that work would still
    // report has come and run. What a case waits for before it says no more
    // reports came, instead of a time in which a late one might have.
    static testing::AssertionResult untilSettled(double timeoutSeconds = kTimeout);

private:
    struct State;
    std::shared_ptr<State> state_;
    double timeout_;
};
