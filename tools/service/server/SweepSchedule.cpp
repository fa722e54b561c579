#include "server/SweepSchedule.h"

#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <chrono>

namespace hs::service {

void SweepSchedule::dueBy(double at)
{
    // Most entries fall due after what is planned already: no lock for them.
    if (at >= planned_.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(wake_->mutex);
    if (at < planned_.load(std::memory_order_relaxed)) {
        planned_.store(at, std::memory_order_relaxed);
        wake_->changed.notify_all();
    }
}

void SweepSchedule::run(const std::function<std::optional<double>()>& sweep)
{
    // A test moving the clock may bring a due time: look again.
    const auto watch = platform::WallClock::watchMoves([wake = wake_] {
        std::lock_guard lock(wake->mutex);
        wake->changed.notify_all();
    });
    std::unique_lock lock(wake_->mutex);
    double earliest = 0; // no sweep before this: a second after the last one
    while (true) {
        while (!stopped_) {
            const double plan = std::max(planned_.load(std::memory_order_relaxed), earliest);
            const double now = platform::WallClock::now();
            if (plan <= now)
                break;
            if (plan == kNever) {
                wake_->changed.wait(lock);
                continue;
            }
            // Woken earlier by a nearer due time, a test moving the clock or
            // stop(), else when the time has come (a fixed clock's never does).
            if (platform::WallClock::isFixed())
                wake_->changed.wait(lock);
            else
                wake_->changed.wait_for(lock, std::chrono::duration<double>(std::min(plan - now, 86400.0)));
        }
        if (stopped_)
            return;
        // What falls due from now on, during the sweep too, plans the next one.
        planned_.store(kNever, std::memory_order_relaxed);
        lock.unlock();
        const std::optional<double> next = sweep();
        lock.lock();
        earliest = platform::WallClock::now() + 1;
        if (next && *next < planned_.load(std::memory_order_relaxed))
            planned_.store(*next, std::memory_order_relaxed);
    }
}

void SweepSchedule::stop()
{
    std::lock_guard lock(wake_->mutex);
    stopped_ = true;
    wake_->changed.notify_all();
}

} // namespace hs::service
