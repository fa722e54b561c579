/*
 * Runs tasks off the calling thread, either one after another on a queue with its own worker, or
 * in a shared pool of up to four workers. Submitting puts a task in a list under a mutex and wakes
 * a worker, which runs it with the mutex released and then updates the counts. Those counts are
 * what the drain calls wait on and what the report of unfinished work reads. Nothing here catches
 * a task's exception, so one that escapes ends the process.
 */
#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/LongLived.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// What the worker thread uses; it holds its own reference, so a queue destroyed by
// one of its own tasks does not pull the state from under the running loop.
struct QueueState {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    // Both counts only grow; their difference is the tasks waiting or running.
    unsigned long submitted = 0;
    unsigned long finished = 0;
    bool stopping = false;

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // Stopping does not discard work: the loop returns only once the list is empty too.
            wake.wait(lock, [&] { return stopping || !tasks.empty(); });
            if (tasks.empty())
                return; // stopping and drained
            auto task = std::move(tasks.front());
            tasks.pop_front();
            // The task runs unlocked, so it may call async() on its own queue or even destroy it
            // without a deadlock.
            lock.unlock();
            if (task)
                task();
            task = nullptr; // release captures before reporting the task finished
            lock.lock();
            ++finished;
            idle.notify_all();
        }
    }
};

// "<place>: <n> task(s)".
std::string unfinishedLine(const std::string& place, unsigned long count)
{
    return place + ": " + std::to_string(count) + (count == 1 ? " task" : " tasks");
}

// The serial queues alive, for unfinishedBackgroundWork(). Never destroyed: a
// queue may end while the process exits.
struct LiveQueues {
    std::mutex mutex;
    // Keyed by the queue's implementation address. The weak reference lets an entry be read
    // without keeping the queue's state alive.
    std::map<const void*, std::pair<std::string, std::weak_ptr<QueueState>>> queues;

    static LiveQueues& shared()
    {
        static auto* live = new LiveQueues;
        return *live;
    }
};

} // namespace

struct SerialQueue::Impl {
    std::string name;
    std::shared_ptr<QueueState> state = std::make_shared<QueueState>();
    std::thread worker;
};

SerialQueue::SerialQueue(std::string name) : impl_(std::make_unique<Impl>())
{
    impl_->name = std::move(name);
    // Long-lived for as long as its queue: the work it holds is judged by the
    // queue's own count (unfinishedBackgroundWork).
    impl_->worker = std::thread([state = impl_->state, name = impl_->name] {
        LongLived::nameLongLivedThread("hs-q " + name);
        state->loop();
    });
    LiveQueues& live = LiveQueues::shared();
    std::lock_guard lock(live.mutex);
    live.queues[impl_.get()] = {impl_->name, impl_->state};
}

SerialQueue::~SerialQueue()
{
    {
        // Taken off the list first, so the report no longer names this queue while its last tasks
        // run.
        LiveQueues& live = LiveQueues::shared();
        std::lock_guard lock(live.mutex);
        live.queues.erase(impl_.get());
    }
    {
        std::lock_guard lock(impl_->state->mutex);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        impl_->state->stopping = true;
    }
    impl_->state->wake.notify_all();
    // A thread cannot join itself. Any other thread waits here until the tasks already queued have
    // run.
    if (impl_->worker.get_id() == std::this_thread::get_id())
        impl_->worker.detach(); // destroyed by its own task: the loop ends by itself
    else
        impl_->worker.join();
}

void SerialQueue::async(std::function<void()> task)
{
    QueueState& state = *impl_->state;
    {
        std::lock_guard lock(state.mutex);
        state.tasks.push_back(std::move(task));
        ++state.submitted;
    }
    state.wake.notify_one();
}

void SerialQueue::drain()
{
    if (impl_->worker.get_id() == std::this_thread::get_id())
        return; // a task cannot wait for itself
    QueueState& state = *impl_->state;
    std::unique_lock lock(state.mutex);
    // Waits only for tasks submitted so far: with 5 submitted and 3 finished, it returns once 5
    // are finished, even if a sixth has been added meanwhile.
    unsigned long target = state.submitted;
    state.idle.wait(lock, [&] { return state.finished >= target; });
}

const std::string& SerialQueue::name() const
{
    return impl_->name;
}

namespace {

// The shared pool behind dispatchBackground(); it lives for the whole process.
class BackgroundPool {
public:
    static BackgroundPool& shared()
    {
        static auto* pool = new BackgroundPool;
        return *pool;
    }

    void submit(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ++pending_;
            // A worker is added only when none is counted idle and the limit is not reached.
            // Workers never end, so their number is never lowered.
            if (idleWorkers_ == 0 && workers_ < kMaxWorkers) {
                ++workers_;
                std::thread([this] {
                    LongLived::nameLongLivedThread("hs-pool");
                    work();
                }).detach();
            }
        }
        // If the new worker is not waiting yet, the wake-up is not needed: it tests the list
        // before it sleeps.
        wake_.notify_one();
    }

    // Waits until nothing at all is pending, including tasks added during the wait. A pool task
    // must not call this, as its own count would keep it waiting forever.
    void drain()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }

    unsigned long pending()
    {
        std::lock_guard lock(mutex_);
        return pending_;
    }

private:
    static constexpr int kMaxWorkers = 4;

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idleWorkers_;
            wake_.wait(lock, [&] { return !tasks_.empty(); });
            --idleWorkers_;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            if (task)
                task();
            // Captures are released before the count drops, so whoever drain() lets go on finds
            // them already destroyed.
            task = nullptr;
            lock.lock();
            if (--pending_ == 0)
                done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> tasks_;
    int workers_ = 0;
    int idleWorkers_ = 0;
    // Tasks waiting plus tasks running, lowered only after a task has ended.
    unsigned long pending_ = 0;
};

} // namespace

void dispatchBackground(std::function<void()> task)
{
    BackgroundPool::shared().submit(std::move(task));
}

void drainBackground()
{
    BackgroundPool::shared().drain();
}

std::vector<std::string> unfinishedBackgroundWork()
{
    std::vector<std::string> lines;
    if (const unsigned long pending = BackgroundPool::shared().pending())
        lines.push_back(unfinishedLine("background pool", pending));
    LiveQueues& live = LiveQueues::shared();
    // The list's mutex is taken before a queue's own. Code that needs both must keep this order;
    // the destructor takes them one after the other, never together.
    std::lock_guard lock(live.mutex);
    for (const auto& [queue, entry] : live.queues) {
        const auto state = entry.second.lock();
        // The state is already gone, so there is nothing to count.
        if (!state)
            continue;
        std::lock_guard stateLock(state->mutex);
        if (state->finished < state->submitted)
            lines.push_back(unfinishedLine(entry.first, state->submitted - state->finished));
    }
    return lines;
}

} // namespace platform
