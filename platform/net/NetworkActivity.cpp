#include "platform/net/NetworkActivity.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkInFlight.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<int> activityCount{0};
// Each is work in flight of this kind too: a reply on its way is waited for
// before a test program's result or a walk's end.
constexpr const char* kInFlightKind = "HTTP transfer";
// Changing the count and posting its announcement happen under one lock, so the
// main loop receives the counts in the order of the changes (the last one it
// receives is the count now) even when two threads change it at once.
std::mutex changeMutex;
std::mutex observerMutex;
std::function<void(int)>& observerSlot()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::function<void(int)>& observer = *new std::function<void(int)>;
    return observer;
}

void announce(int count)
{
    RunLoop::main().post([count] {
        std::function<void(int)> observer;
        {
            std::lock_guard lock(observerMutex);
            observer = observerSlot();
        }
        if (observer)
            observer(count);
    });
}

} // namespace

int NetworkActivity::count()
{
    return activityCount.load();
}

void NetworkActivity::setObserver(std::function<void(int)> observer)
{
    std::lock_guard lock(observerMutex);
    observerSlot() = std::move(observer);
}

void NetworkActivity::increment()
{
    std::lock_guard lock(changeMutex);
    WorkInFlight::enter(kInFlightKind);
    announce(++activityCount);
}

void NetworkActivity::decrement()
{
    std::lock_guard lock(changeMutex);
    announce(--activityCount);
    WorkInFlight::leave(kInFlightKind);
}

} // namespace platform
