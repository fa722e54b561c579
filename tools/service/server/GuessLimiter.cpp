/*
 * Counts failures per key in memory and makes a key wait longer with each failure past its free
 * ones. take counts an attempt as failed before its outcome is known; giveBack then undoes that,
 * and succeeded drops the key altogether. Keys are held as digests in one map under one mutex,
 * which countFailure, yieldOneLocked and forgetOld expect their caller to hold. Old entries go
 * during counting or in sweep, which returns when it is next due.
 */
#include "server/GuessLimiter.h"

#include "server/KeyedDigest.h"

#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hs::service {

namespace {

// Exact comparison of the times is right here, as an untouched entry still holds the very values
// copied into the attempt.
bool sameEntry(const GuessLimiter::Entry& a, const GuessLimiter::Entry& b)
{
    return a.failures == b.failures && a.last == b.last && a.until == b.until;
}

} // namespace

GuessLimiter::Attempt GuessLimiter::take(const std::string& key)
{
    return take(key, policy_.freeFailures);
}

bool GuessLimiter::spent(const std::string& key)
{
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(keyedDigest(key));
    return found != entries_.end() && found->second.failures >= policy_.freeFailures
        && platform::WallClock::now() - found->second.last <= policy_.forgetAfter;
}

GuessLimiter::Attempt GuessLimiter::take(const std::string& key, int freeFailures)
{
    std::lock_guard lock(mutex_);
    const double now = platform::WallClock::now();
    const std::uint64_t digest = keyedDigest(key);
    Attempt attempt;
    if (auto found = entries_.find(digest); found != entries_.end()) {
        // An attempt during the wait is not counted, so repeating it does not lengthen the wait.
        if (found->second.until > now) {
            attempt.wait = found->second.until - now;
            return attempt;
        }
        attempt.before = found->second;
    }
    attempt.taken = countFailure(digest, now, freeFailures);
    return attempt;
}

void GuessLimiter::giveBack(const std::string& key, const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    auto found = entries_.find(keyedDigest(key));
    if (attempt.refused() || found == entries_.end())
        return;
    Entry& entry = found->second;
    // If nothing happened since the attempt, the whole earlier state returns, its wait included.
    // If another failure came between, only one is taken off: 3 before, 4 taken, 5 now leaves 4,
    // with the later times kept.
    if (sameEntry(entry, attempt.taken))
        entry = attempt.before;
    else if (entry.failures > 0)
        --entry.failures;
}

void GuessLimiter::failed(const std::string& key)
{
    std::lock_guard lock(mutex_);
    countFailure(keyedDigest(key), platform::WallClock::now(), policy_.freeFailures);
}

void GuessLimiter::yieldOneLocked()
{
    // A bucket drawn at random and those after it: a few keys, the one of the
    // fewest failures (the least a guesser gains back) goes.
    const size_t buckets = entries_.bucket_count();
    auto weakest = entries_.end();
    int seen = 0;
    for (size_t bucket = draw_() % buckets, tried = 0; tried < buckets && seen < 8;
         ++tried, bucket = (bucket + 1) % buckets)
        for (auto it = entries_.begin(bucket); it != entries_.end(bucket) && seen < 8; ++it, ++seen) {
            // A bucket's iterator cannot be passed to erase, so the key is looked up again for an
            // ordinary one.
            const auto found = entries_.find(it->first);
            if (weakest == entries_.end() || found->second.failures < weakest->second.failures)
                weakest = found;
        }
    if (weakest != entries_.end())
        entries_.erase(weakest);
}

GuessLimiter::Entry& GuessLimiter::countFailure(std::uint64_t key, double now, int freeFailures)
{
    // Bounded memory: keys nobody has used for a while go, a thousand failures at
    // a time, and at the bound one yields.
    if (++sinceForget_ >= 1000)
        forgetOld(now);
    // Only a new key needs room; a known one never pushes another out.
    if (entries_.size() >= kMaxKeys && !entries_.count(key))
        yieldOneLocked();
    Entry& entry = entries_[key];
    if (entry.failures > 0 && now - entry.last > policy_.forgetAfter)
        entry = {};
    ++entry.failures;
    entry.last = now;
    // With 3 free failures the third gives 0 and waits firstDelay, the fourth twice that, the
    // fifth four times, up to maxDelay. The bound of 30 keeps the factor finite however many
    // failures follow.
    const int over = entry.failures - freeFailures;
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
    entries_.erase(keyedDigest(key));
}

size_t GuessLimiter::keys()
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t GuessLimiter::keyBytes()
{
    std::lock_guard lock(mutex_);
    return entries_.size() * (sizeof(std::uint64_t) + sizeof(Entry));
}

// The later of the two times, so an entry is not dropped while its wait still runs.
double GuessLimiter::forgettableAt(const Entry& entry) const
{
    return std::max(entry.last + policy_.forgetAfter, entry.until);
}

std::optional<double> GuessLimiter::sweep()
{
    std::lock_guard lock(mutex_);
    const double now = platform::WallClock::now();
    // The absolute difference lets a sweep run even after the clock was set far back.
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
    // Worked out anew from the entries that stay, since the earliest one may be among those
    // erased.
    earliestForgettable_ = std::numeric_limits<double>::infinity();
    std::erase_if(entries_, [&](const auto& item) {
        if (now - item.second.last > policy_.forgetAfter && now >= item.second.until)
            return true;
        earliestForgettable_ = std::min(earliestForgettable_, forgettableAt(item.second));
        return false;
    });
}

} // namespace hs::service
