#pragma once
// When the service's sweep runs next. Whatever holds entries that leave with
// time (envelopes, guesses, console windows, write rates) tells the schedule
// when one of them is due (dueBy); the sweeping thread sleeps until the
// earliest due time, and for good while nothing is due, so a service at rest
// does nothing. Sweeps come at most once a second, however many entries fall
// due in between: an entry leaves within a second of its time.
//
// Times are the wall clock's. While a test holds the clock fixed, time moves
// only when the test moves it, and the thread looks again then.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace hs::service {

class SweepSchedule {
public:
    // Something will be due at `at`: wakes the sweeper if it meant to sleep past it.
    void dueBy(double at);
    // The sweeping thread's loop: runs `sweep` once at the start and then whenever
    // something is due, until stop(). `sweep` gives the time its next entry is due,
    // none when nothing waits.
    void run(const std::function<std::optional<double>()>& sweep);
    void stop();

private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // Shared with the clock's watcher, which may still be running as the schedule goes.
    struct Wake {
        std::mutex mutex;
        std::condition_variable changed;
    };
    std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
    std::atomic<double> planned_{0}; // the first sweep at once
    bool stopped_ = false;
};

} // namespace hs::service
