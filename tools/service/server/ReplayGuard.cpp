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
    // The rest expire in the sweep, every second: a request costs no walk over every address.
    dropExpiredLocked(signedIn_, now);
    if (auto held = byAddress_.find(address); held != byAddress_.end()) {
        anonymous_ -= dropExpiredLocked(held->second, now);
        if (held->second.empty())
            byAddress_.erase(held);
    }
    if (seen_.count(claim.digest_))
        return claim; // a replay, or the same envelope under way
    if (anonymous) {
        auto held = byAddress_.find(address);
        if (held != byAddress_.end() && held->second.size() >= kPerAddress) {
            claim.use_ = Use::Full;
            return claim;
        }
        if (anonymous_ >= kAnonymous && !makeAnonymousRoomLocked(address)) {
            claim.use_ = Use::Full;
            return claim;
        }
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
}

void ReplayGuard::keep(Claim& claim)
{
    std::lock_guard lock(mutex_);
    seen_[claim.digest_] = true;
    if (claim.address_.empty()) {
        signedIn_.emplace_back(claim.expires_, claim.digest_);
        return;
    }
    byAddress_[claim.address_].emplace_back(claim.expires_, claim.digest_);
    ++anonymous_;
}

bool ReplayGuard::makeAnonymousRoomLocked(const std::string& newcomer)
{
    auto largest = byAddress_.end();
    for (auto it = byAddress_.begin(); it != byAddress_.end(); ++it)
        if (largest == byAddress_.end() || it->second.size() > largest->second.size())
            largest = it;
    const auto own = byAddress_.find(newcomer);
    const size_t newcomerHolds = own == byAddress_.end() ? 0 : own->second.size();
    // The newcomer counts among the holders: room comes only from one holding more than it.
    if (largest == byAddress_.end() || largest->second.size() <= newcomerHolds + 1)
        return false;
    seen_.erase(largest->second.front().second);
    largest->second.pop_front();
    --anonymous_;
    if (largest->second.empty())
        byAddress_.erase(largest);
    return true;
}

void ReplayGuard::forgetExpired(double now)
{
    std::lock_guard lock(mutex_);
    forgetExpiredLocked(now);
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

void ReplayGuard::forgetExpiredLocked(double now)
{
    dropExpiredLocked(signedIn_, now);
    for (auto it = byAddress_.begin(); it != byAddress_.end();) {
        anonymous_ -= dropExpiredLocked(it->second, now);
        it = it->second.empty() ? byAddress_.erase(it) : std::next(it);
    }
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
