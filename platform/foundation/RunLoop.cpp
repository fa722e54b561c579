#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoopWake.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

namespace platform {

// A posted task with the place it was posted from.
struct RunLoopPostedTask {
    RunLoop::Task task;
    std::source_location origin;
};

namespace {
// A repeating timer never fires more often than this (a zero interval would spin).
constexpr double kMinimumInterval = 0.0001;
// Advancing the manual clock in steps (ten times 0.1) can land a rounding step short
// of a date set in one go (1.0); dates this close to the target count as due.
constexpr double kManualClockTolerance = 1e-9;
// runUntilIdle() gives up after this many busy turns (a task that re-posts itself forever).
constexpr int kMaxIdleTurns = 1000000;

std::mutex& escapeHandlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

RunLoop::EscapeHandler& escapeHandler()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static RunLoop::EscapeHandler& handler = *new RunLoop::EscapeHandler;
    return handler;
}

std::string escapeOrigin(const std::source_location& origin)
{
    return std::string(origin.file_name()) + ":" + std::to_string(origin.line()) + " ("
        + origin.function_name() + ")";
}

void reportEscape(const std::string& what, const std::source_location& origin)
{
    const std::string report = "An exception escaped a task posted at " + escapeOrigin(origin) + ": " + what;
    RunLoop::EscapeHandler handler;
    {
        std::lock_guard lock(escapeHandlerMutex());
        handler = escapeHandler();
    }
    if (handler)
        handler(report);
    else
        Log::line(report);
}
// The handler a loop sleeping elsewhere set to be woken by posts.
std::mutex& wakeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const std::function<void()>>& wakeHandler()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::shared_ptr<const std::function<void()>>& handler
        = *new std::shared_ptr<const std::function<void()>>;
    return handler;
}
} // namespace

void RunLoopWake::setHandler(std::function<void()> handler)
{
    std::lock_guard lock(wakeMutex());
    wakeHandler() = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

double RunLoopWake::secondsUntilNextTimer()
{
    RunLoop& loop = RunLoop::main();
    if (loop.usesManualClock())
        return HUGE_VAL;
    const auto timers = loop.scheduledTimers();
    return timers.empty() ? HUGE_VAL : timers.front().dueIn;
}

void RunLoop::setEscapeHandler(EscapeHandler handler)
{
    std::lock_guard lock(escapeHandlerMutex());
    escapeHandler() = std::move(handler);
}

void RunLoop::runReporting(const Task& task, const std::source_location& origin)
{
    try {
        task();
    } catch (const std::exception& failure) {
        reportEscape(std::string(typeid(failure).name()) + ": " + failure.what(), origin);
    } catch (...) {
        reportEscape("an exception of unknown type", origin);
    }
}

struct RunLoop::Impl {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<RunLoopPostedTask> tasks;
    // Scheduled timers by (fire date, scheduling order); the loop owns them.
    std::map<std::pair<double, std::uint64_t>, std::shared_ptr<Timer>> timers;
    std::uint64_t nextOrder = 1;
    std::thread::id mainThread;
    bool manual = false;
    double manualNow = 0;
    double offset = 0; // keeps the real clock from jumping back after manual time
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool quitRequested = false;

    double realNow() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() + offset;
    }
    double nowLocked() const { return manual ? manualNow : realNow(); }

    void eraseTimer(const Timer* timer)
    {
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->second.get() == timer) {
                timers.erase(it);
                return;
            }
    }

    // Seconds of real time until the earliest timer falls due (manual clock: never).
    double secondsToNextTimer() const
    {
        if (timers.empty() || manual)
            return HUGE_VAL;
        return std::max(0.0, timers.begin()->first.first - realNow());
    }
};

RunLoop::RunLoop() : impl_(std::make_shared<Impl>()) { }

RunLoop& RunLoop::main()
{
    // Never destroyed: singletons and threads may still post while the process exits.
    static RunLoop* loop = [] {
        auto* created = new RunLoop;
        created->bindToCurrentThread();
        return created;
    }();
    return *loop;
}

void RunLoop::bindToCurrentThread()
{
    std::lock_guard lock(impl_->mutex);
    impl_->mainThread = std::this_thread::get_id();
}

bool RunLoop::isMainThread() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->mainThread == std::this_thread::get_id();
}

void RunLoop::post(Task task, std::source_location origin)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->tasks.push_back(RunLoopPostedTask {std::move(task), origin});
    }
    impl_->wake.notify_all();
    std::shared_ptr<const std::function<void()>> wake;
    {
        std::lock_guard lock(wakeMutex());
        wake = wakeHandler();
    }
    if (wake)
        (*wake)();
}

std::shared_ptr<Timer> RunLoop::postAfter(double seconds, Task task, std::source_location origin)
{
    auto timer = std::make_shared<Timer>(seconds, false, std::move(task), origin);
    schedule(timer);
    return timer;
}

double RunLoop::now() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->nowLocked();
}

void RunLoop::useManualClock(bool manual)
{
    std::lock_guard lock(impl_->mutex);
    if (manual == impl_->manual)
        return;
    if (manual) {
        impl_->manualNow = impl_->realNow();
    } else {
        impl_->offset += std::max(0.0, impl_->manualNow - impl_->realNow());
    }
    impl_->manual = manual;
}

bool RunLoop::usesManualClock() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->manual;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->eraseTimer(timer.get());
        timer->valid_ = true;
        timer->fireDate_ = impl_->nowLocked() + timer->interval_;
        timer->order_ = impl_->nextOrder++;
        impl_->timers.emplace(std::make_pair(timer->fireDate_, timer->order_), timer);
    }
    impl_->wake.notify_all();
}

void RunLoop::unschedule(const Timer* timer)
{
    std::lock_guard lock(impl_->mutex);
    impl_->eraseTimer(timer);
}

void RunLoop::discardPending()
{
    std::deque<RunLoopPostedTask> tasks;
    std::map<std::pair<double, std::uint64_t>, std::shared_ptr<Timer>> timers;
    {
        std::lock_guard lock(impl_->mutex);
        tasks.swap(impl_->tasks);
        timers.swap(impl_->timers);
        impl_->quitRequested = false;
    }
    for (auto& entry : timers) {
        entry.second->valid_ = false;
        entry.second->action_ = nullptr;
    }
    // Captured objects are released here, outside the lock.
}

size_t RunLoop::timerCount() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->timers.size();
}

bool RunLoop::hasPostedTasks() const
{
    std::lock_guard lock(impl_->mutex);
    return !impl_->tasks.empty();
}

std::vector<RunLoop::ScheduledTimer> RunLoop::scheduledTimers() const
{
    std::lock_guard lock(impl_->mutex);
    const double now = impl_->nowLocked();
    std::vector<ScheduledTimer> timers;
    for (const auto& [due, timer] : impl_->timers)
        timers.push_back({escapeOrigin(timer->origin_), std::max(0.0, due.first - now), timer->repeats_});
    return timers;
}

namespace {

// Runs the tasks that were waiting when the turn began; later posts wait for the next turn.
// `stop`, when given, is asked before each task; the turn ends early once it holds.
bool runPostedTasks(
    std::mutex& mutex, std::deque<RunLoopPostedTask>& queue, const std::function<bool()>* stop = nullptr)
{
    size_t count;
    {
        std::lock_guard lock(mutex);
        count = queue.size();
    }
    for (size_t i = 0; i < count; ++i) {
        if (stop && (*stop)())
            return i > 0;
        RunLoopPostedTask posted;
        {
            std::lock_guard lock(mutex);
            if (queue.empty())
                return i > 0;
            posted = std::move(queue.front());
            queue.pop_front();
        }
        if (posted.task)
            RunLoop::runReporting(posted.task, posted.origin);
    }
    return count > 0;
}

} // namespace

bool RunLoop::runOnce(double maxWaitSeconds)
{
    return runTurn(maxWaitSeconds, nullptr);
}

bool RunLoop::runTurn(double maxWaitSeconds, const std::function<bool()>* stop)
{
    Impl& impl = *impl_;
    double limit;
    {
        std::unique_lock lock(impl.mutex);
        auto somethingToDo = [&] {
            return !impl.tasks.empty() || impl.quitRequested
                || (!impl.timers.empty() && impl.timers.begin()->first.first <= impl.nowLocked());
        };
        if (maxWaitSeconds > 0 && !somethingToDo()) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxWaitSeconds);
            while (!somethingToDo()) {
                double wait = std::min(impl.secondsToNextTimer(),
                    std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count());
                if (wait <= 0)
                    break;
                impl.wake.wait_for(lock, std::chrono::duration<double>(wait));
            }
        }
        limit = impl.nowLocked();
    }
    bool ran = runPostedTasks(impl.mutex, impl.tasks, stop);
    while (!(stop && (*stop)()) && fireEarliestDue(limit))
        ran = true;
    return ran;
}

// Fires the earliest timer when it is due at or before `limit`; a repeating timer is
// rescheduled first, past the current time, so that it can invalidate itself.
bool RunLoop::fireEarliestDue(double limit)
{
    Impl& impl = *impl_;
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(impl.mutex);
        if (impl.timers.empty() || impl.timers.begin()->first.first > limit)
            return false;
        auto it = impl.timers.begin();
        timer = it->second;
        impl.timers.erase(it);
        if (timer->repeats_) {
            double now = impl.nowLocked();
            double next = timer->fireDate_ + timer->interval_;
            if (next <= now) // missed fires (real clock) are skipped, not caught up
                next += std::ceil((now - next) / timer->interval_ + 1e-9) * timer->interval_;
            if (next <= now)
                next = now + timer->interval_;
            timer->fireDate_ = next;
            timer->order_ = impl.nextOrder++;
            impl.timers.emplace(std::make_pair(timer->fireDate_, timer->order_), timer);
        }
    }
    timer->fire();
    return true;
}

void RunLoop::advance(double seconds)
{
    Impl& impl = *impl_;
    useManualClock(true);
    double target;
    {
        std::lock_guard lock(impl.mutex);
        target = impl.manualNow + std::max(0.0, seconds);
    }
    for (int turn = 0; turn < kMaxIdleTurns; ++turn) {
        while (runPostedTasks(impl.mutex, impl.tasks)) { }
        {
            std::lock_guard lock(impl.mutex);
            if (impl.timers.empty() || impl.timers.begin()->first.first > target + kManualClockTolerance)
                break;
            impl.manualNow = std::max(impl.manualNow, impl.timers.begin()->first.first);
        }
        fireEarliestDue(target + kManualClockTolerance);
    }
    {
        std::lock_guard lock(impl.mutex);
        impl.manualNow = std::max(impl.manualNow, target);
    }
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!done()) {
        double remaining = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (remaining <= 0)
            return done();
        // The condition is checked between tasks, so nothing runs after it came true.
        runTurn(std::min(remaining, 0.05), &done);
    }
    return true;
}

void RunLoop::runUntilIdle()
{
    for (int turn = 0; turn < kMaxIdleTurns && runOnce(0); ++turn) { }
}

void RunLoop::run()
{
    for (;;) {
        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->quitRequested) {
                impl_->quitRequested = false;
                return;
            }
        }
        runOnce(1.0);
    }
}

void RunLoop::quit()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->quitRequested = true;
    }
    impl_->wake.notify_all();
}

// Timer

Timer::Timer(double interval, bool repeats, std::function<void()> action, std::source_location origin)
    : interval_(repeats ? std::max(interval, kMinimumInterval) : std::max(interval, 0.0)),
      repeats_(repeats),
      action_(std::move(action)),
      origin_(origin)
{
}

std::shared_ptr<Timer> Timer::scheduled(
    double interval, bool repeats, std::function<void()> action, std::source_location origin)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(action), origin);
    RunLoop::main().schedule(timer);
    return timer;
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    RunLoop::main().unschedule(this);
    // Releases what the action captured, as an invalidated timer lets go of its target.
    auto released = std::move(action_);
    action_ = nullptr;
}

void Timer::fire()
{
    if (!valid_)
        return;
    auto keepAlive = weak_from_this().lock();
    auto action = action_; // the action may invalidate this timer while it runs
    if (!repeats_)
        invalidate();
    if (action)
        RunLoop::runReporting(action, origin_);
}

} // namespace platform
