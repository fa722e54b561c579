#include "server/GuessLimiter.h"

#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hs::service {

namespace {

bool sameEntry(const GuessLimiter::Entry& a, const GuessLimiter::Entry& b)
{
    return a.failures == b.failures && a.last == b.last && a.until == b.until;
}

} // namespace

GuessLimiter::Attempt GuessLimiter::take(const std::string& key)
{
    std::lock_guard lock(mutex_);
    const double now = platform::WallClock::now();
    Attempt attempt;
    if (auto found = entries_.find(key); found != entries_.end()) {
        if (found->second.until > now) {
            attempt.wait = found->second.until - now;
            return attempt;
        }
        attempt.before = found->second;
    }
    attempt.taken = countFailure(key, now);
    return attempt;
}

void GuessLimiter::giveBack(const std::string& key, const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    auto found = entries_.find(key);
    if (attempt.refused() || found == entries_.end())
        return;
    Entry& entry = found->second;
    if (sameEntry(entry, attempt.taken))
        entry = attempt.before;
    else if (entry.failures > 0)
        --entry.failures;
}

void GuessLimiter::failed(const std::string& key)
{
    std::lock_guard lock(mutex_);
    countFailure(key, platform::WallClock::now());
}

GuessLimiter::Entry& GuessLimiter::countFailure(const std::string& key, double now)
{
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
    const double forgettable = forgettableAt(entry);
    if (entries_.size() == 1 || forgettable < earliestForgettable_)
        earliestForgettable_ = forgettable;
    if (schedule_)
        schedule_->dueBy(std::max(forgettable, lastSweep_ + kSweepSeconds));
    return entry;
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

double GuessLimiter::forgettableAt(const Entry& entry) const
{
    return std::max(entry.last + policy_.forgetAfter, entry.until);
}

std::optional<double> GuessLimiter::sweep()
{
    std::lock_guard lock(mutex_);
    const double now = platform::WallClock::now();
    if (!entries_.empty() && std::abs(now - lastSweep_) >= kSweepSeconds) {
        lastSweep_ = now;
        forgetOld(now);
    }
    if (entries_.empty())
        return std::nullopt;
    return std::max(earliestForgettable_, lastSweep_ + kSweepSeconds);
}

void GuessLimiter::forgetOld(double now)
{
    sinceForget_ = 0;
    earliestForgettable_ = std::numeric_limits<double>::infinity();
    std::erase_if(entries_, [&](const auto& item) {
        if (now - item.second.last > policy_.forgetAfter && now >= item.second.until)
            return true;
        earliestForgettable_ = std::min(earliestForgettable_, forgettableAt(item.second));
        return false;
    });
}

} // namespace hs::service
