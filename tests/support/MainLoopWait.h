#pragma once
// Runs the main loop until a callback came or a time-out passed, so tests can wait
// for replies that arrive through RunLoop::main() without sleeping.
#include <functional>
#include <memory>

class MainLoopWait {
public:
    explicit MainLoopWait(double timeoutSeconds = 5);

    // Records one arrival; callable from any thread. Safe to call after the wait ended.
    void notify();
    // A callable that notifies; it stays valid even when this object is gone.
    std::function<void()> signal() const;
    // Runs the main loop until `count` arrivals in all, or the time-out; true when they came.
    bool wait(int count = 1);
    int count() const;

    // Runs the main loop until `done()` holds or the time-out passed.
    static bool until(const std::function<bool()>& done, double timeoutSeconds = 5);

private:
    struct State;
    std::shared_ptr<State> state_;
    double timeout_;
};
