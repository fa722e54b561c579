#include "server/ReplayGuard.h"

#include "platform/foundation/WallClock.h"
#include "wire/EnvelopeReader.h"

#include <functional>

namespace hs::service {

bool ReplayGuard::firstUse(const std::string& envelope)
{
    const double now = platform::WallClock::now();
    const std::uint64_t digest = std::hash<std::string>{}(envelope);
    std::lock_guard lock(mutex_);
    forgetExpired(now);
    if (!seen_.insert(digest).second)
        return false;
    byExpiry_.emplace_back(now + 2 * EnvelopeReader::kClockTolerance, digest);
    return true;
}

size_t ReplayGuard::remembered()
{
    std::lock_guard lock(mutex_);
    return seen_.size();
}

void ReplayGuard::forgetExpired(double now)
{
    while (!byExpiry_.empty() && byExpiry_.front().first < now) {
        seen_.erase(byExpiry_.front().second);
        byExpiry_.pop_front();
    }
}

} // namespace hs::service
