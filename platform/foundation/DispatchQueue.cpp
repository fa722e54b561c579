#include "platform/foundation/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

struct SerialQueue::Impl {
    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    unsigned long submitted = 0;
    unsigned long finished = 0;
    bool stopping = false;
    std::thread worker;

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !tasks.empty(); });
            if (tasks.empty())
                return; // stopping and drained
            auto task = std::move(tasks.front());
            tasks.pop_front();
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

SerialQueue::SerialQueue(std::string name) : impl_(std::make_unique<Impl>())
{
    impl_->name = std::move(name);
    impl_->worker = std::thread([impl = impl_.get()] { impl->loop(); });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    if (impl_->worker.get_id() == std::this_thread::get_id())
        impl_->worker.detach(); // destroyed by its own last task
    else
        impl_->worker.join();
}

void SerialQueue::async(std::function<void()> task)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->tasks.push_back(std::move(task));
        ++impl_->submitted;
    }
    impl_->wake.notify_one();
}

void SerialQueue::drain()
{
    if (impl_->worker.get_id() == std::this_thread::get_id())
        return; // a task cannot wait for itself
    std::unique_lock lock(impl_->mutex);
    unsigned long target = impl_->submitted;
    impl_->idle.wait(lock, [&] { return impl_->finished >= target; });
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
            if (idleWorkers_ == 0 && workers_ < kMaxWorkers) {
                ++workers_;
                std::thread([this] { work(); }).detach();
            }
        }
        wake_.notify_one();
    }

    void drain()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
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

} // namespace platform
