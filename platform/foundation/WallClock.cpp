#include "platform/foundation/WallClock.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace platform {

namespace {
std::mutex clockMutex;
std::optional<double> fixedNow;
} // namespace

double WallClock::now()
{
    {
        std::lock_guard lock(clockMutex);
        if (fixedNow)
            return *fixedNow;
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void WallClock::set(double secondsSince1970)
{
    std::lock_guard lock(clockMutex);
    fixedNow = secondsSince1970;
}

void WallClock::advance(double seconds)
{
    std::lock_guard lock(clockMutex);
    if (fixedNow)
        *fixedNow += seconds;
}

void WallClock::clear()
{
    std::lock_guard lock(clockMutex);
    fixedNow.reset();
}

bool WallClock::isFixed()
{
    std::lock_guard lock(clockMutex);
    return fixedNow.has_value();
}

} // namespace platform
