#include "server/ReplayGuard.h"

#include "platform/foundation/WallClock.h"
#include "wire/EnvelopeReader.h"

#include <functional>

namespace hs::service {

ReplayGuard::Claim::Claim(Claim&& other) noexcept
    : guard_(other.guard_),
      use_(other.use_),
      digest_(other.digest_),
      address_(std::move(other.address_)),
      expires_(other.expires_)
{
    other.guard_ = nullptr;
}

ReplayGuard::Claim::~Claim()
{
    if (guard_)
        guard_->release(*this);
}

void ReplayGuard::Claim::keep()
{
    if (guard_)
        guard_->keep(*this);
    guard_ = nullptr;
}

ReplayGuard::Claim ReplayGuard::claim(const std::string& envelope, const std::string& address, bool anonymous)
{
    const double now = platform::WallClock::now();
    Claim claim;
    claim.digest_ = std::hash<std::string>{}(envelope);
    claim.expires_ = now + 2 * EnvelopeReader::kClockTolerance;
    if (anonymous)
        claim.address_ = address;
    std::lock_guard lock(mutex_);
    // The rest expire in the sweep: a request costs no walk over every address.
    dropExpiredLocked(signedIn_, now);
    if (auto held = byAddress_.find(address); held != byAddress_.end())
        dropExpiredFromLocked(held, now);
    if (seen_.count(claim.digest_))
        return claim; // a replay, or the same envelope under way
    if (anonymous) {
        // Claims under way count as kept: answered together, they stay within the bounds.
        if (anonymousHeldLocked(address) >= kPerAddress
            || (anonymous_ + pendingAnonymous_ >= kAnonymous && !makeAnonymousRoomLocked(address))) {
            claim.use_ = Use::Full;
            return claim;
        }
        ++pendingByAddress_[address];
        ++pendingAnonymous_;
    }
    seen_.emplace(claim.digest_, false);
    claim.use_ = Use::First;
    claim.guard_ = this;
    return claim;
}

void ReplayGuard::release(Claim& claim)
{
    std::lock_guard lock(mutex_);
    auto found = seen_.find(claim.digest_);
    if (found != seen_.end() && !found->second)
        seen_.erase(found);
    if (!claim.address_.empty())
        unreserveLocked(claim.address_);
}

size_t ReplayGuard::anonymousHeldLocked(const std::string& address) const
{
    const auto kept = byAddress_.find(address);
    const auto pending = pendingByAddress_.find(address);
    return (kept == byAddress_.end() ? 0 : kept->second.size())
        + (pending == pendingByAddress_.end() ? 0 : pending->second);
}

void ReplayGuard::unreserveLocked(const std::string& address)
{
    auto pending = pendingByAddress_.find(address);
    if (pending == pendingByAddress_.end())
        return;
    if (--pending->second == 0)
        pendingByAddress_.erase(pending);
    --pendingAnonymous_;
}

void ReplayGuard::keep(Claim& claim)
{
    std::lock_guard lock(mutex_);
    seen_[claim.digest_] = true;
    if (schedule_)
        schedule_->dueBy(claim.expires_);
    if (claim.address_.empty()) {
        signedIn_.emplace_back(claim.expires_, claim.digest_);
        return;
    }
    unreserveLocked(claim.address_);
    auto& held = byAddress_[claim.address_];
    const size_t before = held.size();
    held.emplace_back(claim.expires_, claim.digest_);
    ++anonymous_;
    reindexLocked(claim.address_, before, held.size());
}

void ReplayGuard::reindexLocked(const std::string& address, size_t before, size_t after)
{
    if (before == after)
        return;
    if (before > 0)
        bySize_.erase({before, address});
    if (after > 0)
        bySize_.emplace(after, address);
}

bool ReplayGuard::makeAnonymousRoomLocked(const std::string& newcomer)
{
    if (bySize_.empty())
        return false;
    const auto largest = byAddress_.find(bySize_.rbegin()->second);
    // The newcomer counts among the holders: room comes only from one holding more than it.
    if (largest->second.size() <= anonymousHeldLocked(newcomer) + 1)
        return false;
    const size_t before = largest->second.size();
    seen_.erase(largest->second.front().second);
    largest->second.pop_front();
    --anonymous_;
    reindexLocked(largest->first, before, largest->second.size());
    if (largest->second.empty())
        byAddress_.erase(largest);
    return true;
}

std::optional<double> ReplayGuard::forgetExpired(double now)
{
    std::lock_guard lock(mutex_);
    forgetExpiredLocked(now);
    std::optional<double> next;
    const auto earlier = [&](const std::deque<Expiry>& kept) {
        if (!kept.empty() && (!next || kept.front().first < *next))
            next = kept.front().first;
    };
    earlier(signedIn_);
    for (const auto& [address, kept] : byAddress_)
        earlier(kept);
    return next;
}

size_t ReplayGuard::dropExpiredLocked(std::deque<Expiry>& kept, double now)
{
    size_t dropped = 0;
    while (!kept.empty() && kept.front().first < now) {
        seen_.erase(kept.front().second);
        kept.pop_front();
        ++dropped;
    }
    return dropped;
}

ReplayGuard::Holders::iterator ReplayGuard::dropExpiredFromLocked(Holders::iterator held, double now)
{
    const size_t before = held->second.size();
    const size_t dropped = dropExpiredLocked(held->second, now);
    anonymous_ -= dropped;
    reindexLocked(held->first, before, before - dropped);
    return held->second.empty() ? byAddress_.erase(held) : std::next(held);
}

void ReplayGuard::forgetExpiredLocked(double now)
{
    dropExpiredLocked(signedIn_, now);
    for (auto it = byAddress_.begin(); it != byAddress_.end();)
        it = dropExpiredFromLocked(it, now);
}

size_t ReplayGuard::remembered()
{
    std::lock_guard lock(mutex_);
    return seen_.size();
}

size_t ReplayGuard::rememberedFrom(const std::string& address)
{
    std::lock_guard lock(mutex_);
    auto found = byAddress_.find(address);
    return found == byAddress_.end() ? 0 : found->second.size();
}

size_t ReplayGuard::addresses()
{
    std::lock_guard lock(mutex_);
    return byAddress_.size();
}

} // namespace hs::service
