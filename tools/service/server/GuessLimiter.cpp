#include "server/GuessLimiter.h"

#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <cmath>

namespace hs::service {

double GuessLimiter::waitFor(const std::string& key)
{
    std::lock_guard lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end())
        return 0;
    return std::max(0.0, found->second.until - platform::WallClock::now());
}

void GuessLimiter::failed(const std::string& key)
{
    std::lock_guard lock(mutex_);
    const double now = platform::WallClock::now();
    // Bounded memory: keys nobody has used for a while go, a thousand failures at a time.
    if (++sinceForget_ >= 1000)
        forgetOld(now);
    Entry& entry = entries_[key];
    if (entry.failures > 0 && now - entry.last > policy_.forgetAfter)
        entry = {};
    ++entry.failures;
    entry.last = now;
    const int over = entry.failures - policy_.freeFailures;
    if (over >= 0)
        entry.until
            = now + std::min(policy_.maxDelay, policy_.firstDelay * std::ldexp(1.0, std::min(over, 30)));
}

void GuessLimiter::succeeded(const std::string& key)
{
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

size_t GuessLimiter::keyBytes()
{
    std::lock_guard lock(mutex_);
    size_t bytes = 0;
    for (const auto& [key, entry] : entries_)
        bytes += key.size();
    return bytes;
}

void GuessLimiter::forgetOld(double now)
{
    sinceForget_ = 0;
    std::erase_if(entries_, [&](const auto& item) {
        return now - item.second.last > policy_.forgetAfter && now >= item.second.until;
    });
}

} // namespace hs::service
