#include "platform/net/NetworkActivity.h"

#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<int> activityCount{0};
std::mutex observerMutex;
std::function<void(int)>& observerSlot()
{
    static std::function<void(int)> observer;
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
    announce(++activityCount);
}

void NetworkActivity::decrement()
{
    announce(--activityCount);
}

} // namespace platform
