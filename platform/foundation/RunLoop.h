#pragma once
// The main run loop: tasks posted from any thread and timers, run on the main
// thread. Its clock is either the real monotonic clock or a manual clock that
// tests advance by hand, firing whatever falls due in order.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class Timer;

class RunLoop {
public:
    using Task = std::function<void()>;

    // The process's main loop. The thread that first calls main() is the main thread.
    static RunLoop& main();

    // Posts a task to run on the loop's thread at its next turn (any thread).
    // `origin` is where it was posted: an exception escaping the task is reported
    // with it (see setEscapeHandler).
    void post(Task task, std::source_location origin = std::source_location::current());
    // Runs `task` after `seconds` on the loop's clock (main thread only).
    // Returns a timer that can be invalidated.
    std::shared_ptr<Timer> postAfter(
        double seconds, Task task, std::source_location origin = std::source_location::current());

    // An exception that escapes a task or a timer does not end the program: the
    // loop catches it and hands this handler a line naming the exception and the
    // place the task was posted or the timer scheduled. The default logs the line;
    // test programs fail the running test with it. An empty handler restores the default.
    using EscapeHandler = std::function<void(const std::string& report)>;
    static void setEscapeHandler(EscapeHandler handler);
    // Runs `task`, reporting an exception that escapes it as above.
    static void runReporting(const Task& task, const std::source_location& origin);

    // Seconds on the loop's clock since an arbitrary start.
    double now() const;

    // Switches to a manual clock starting at the current time; advance() moves it.
    void useManualClock(bool manual);
    bool usesManualClock() const;
    // Moves the manual clock forward by `seconds`, running due timers in order of
    // their fire dates (and the tasks they post) as the clock passes them.
    void advance(double seconds);

    // Runs posted tasks and due timers once; waits at most `maxWaitSeconds` of real
    // time for something to do. Returns true when something ran.
    bool runOnce(double maxWaitSeconds = 0);
    // Runs until `done()` holds or `timeoutSeconds` of real time passed; true when done.
    // `done()` is checked between tasks: once it holds, nothing further runs.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // Runs until no posted task is waiting and no timer is due.
    void runUntilIdle();
    // Runs until quit() is called.
    void run();
    void quit();

    bool isMainThread() const;
    // Makes the calling thread the main thread (tests and the program call it first).
    void bindToCurrentThread();

    // Drops every posted task and unschedules every timer (tests, between cases).
    void discardPending();
    // Number of scheduled timers (tests).
    size_t timerCount() const;
    // Whether a posted task waits for the next turn.
    bool hasPostedTasks() const;
    // Every scheduled timer, earliest first: where it was scheduled
    // ("file:line (function)"), and the seconds on the loop's clock until it
    // falls due (0 when due), and whether it repeats. Tests: what a case left
    // for the loop to run.
    struct ScheduledTimer {
        std::string origin;
        double dueIn = 0;
        bool repeats = false;
    };
    std::vector<ScheduledTimer> scheduledTimers() const;

    // For the timer class.
    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(const Timer* timer);

private:
    RunLoop();
    bool fireEarliestDue(double limit);
    bool runTurn(double maxWaitSeconds, const std::function<bool()>* stop);
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// A one-shot or repeating timer on the main loop's clock. A timer keeps itself
// scheduled until it is invalidated (or fired once, when it does not repeat).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void()> action,
        std::source_location origin = std::source_location::current());

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double fireDate() const { return fireDate_; }
    // Fires now, as if it fell due (a non-repeating timer is invalidated).
    void fire();

    Timer(double interval, bool repeats, std::function<void()> action,
        std::source_location origin = std::source_location::current());

private:
    friend class RunLoop;
    double interval_;
    bool repeats_;
    bool valid_ = true;
    double fireDate_ = 0;
    std::uint64_t order_ = 0; // keeps timers with one fire date in scheduling order
    std::function<void()> action_;
    std::source_location origin_; // where it was scheduled, for escape reports
};

// Holds a timer for an owner that is not a screen: the timer is invalidated
// when the handle is destroyed or given another timer.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) { }
    ~TimerHandle() { invalidate(); }
    TimerHandle(TimerHandle&& other) noexcept : timer_(std::move(other.timer_)) { }
    TimerHandle& operator=(TimerHandle&& other) noexcept
    {
        if (this != &other) {
            invalidate();
            timer_ = std::move(other.timer_);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    void invalidate()
    {
        if (auto timer = std::move(timer_))
            timer->invalidate();
    }
    bool isValid() const { return timer_ && timer_->isValid(); }
    Timer* get() const { return timer_.get(); }

private:
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
