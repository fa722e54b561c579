/*
 * Decides whether an envelope may be served and remembers the answered ones, under one mutex.
 * claim() enters a digest in seen_ as under way and raises the pending counts; the Claim then ends
 * in keep(), which turns pending into kept, or in release(), which takes both back. seen_ serves
 * both pools, while each pool mirrors its holders' kept counts in bySize. These must change
 * together, so the functions ending in Locked expect the mutex to be held.
 */
#include "server/ReplayGuard.h"

#include "platform/foundation/WallClock.h"
#include "server/KeyedDigest.h"
#include "wire/EnvelopeReader.h"

#include <algorithm>
#include <vector>

namespace hs::service {

namespace {

// "yyyyMMddHHmmss" as a number that orders as the times do; 0 for anything else.
std::uint64_t timeValue(const std::string& time)
{
    // Only the shape is checked, not the calendar. Fourteen digits fit easily in 64 bits, so
    // stoull cannot overflow.
    if (time.size() != 14 || time.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoull(time);
}

} // namespace

ReplayGuard::Claim::Claim(Claim&& other) noexcept
    : guard_(other.guard_),
      use_(other.use_),
      digest_(other.digest_),
      holder_(other.holder_),
      anonymous_(other.anonymous_),
      expires_(other.expires_),
      time_(other.time_)
{
    // Two claims with a guard would give the same place back twice.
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
    // Without this the destructor would release what was just kept; it also makes a second keep()
    // do nothing.
    guard_ = nullptr;
}

size_t ReplayGuard::Pool::heldBy(std::uint64_t holder) const
{
    const auto found = holders.find(holder);
    return found == holders.end() ? 0 : found->second.kept.size() + found->second.pending;
}

ReplayGuard::Claim ReplayGuard::claim(
    const std::string& envelope, const std::string& holder, bool anonymous, const std::string& time)
{
    const double now = platform::WallClock::now();
    // Starts as Replay with no guard, so the early returns below report a replay and leave nothing
    // to release.
    Claim claim;
    claim.digest_ = keyedDigest(envelope);
    claim.holder_ = keyedDigest(holder);
    claim.anonymous_ = anonymous;
    claim.expires_ = now + 2 * EnvelopeReader::kClockTolerance;
    claim.time_ = timeValue(time);
    std::lock_guard lock(mutex_);
    Pool& pool = poolOf(anonymous);
    // The rest expire in the sweep: a request costs no walk over every holder.
    dropExpiredLocked(pool, claim.holder_, now);
    if (seen_.count(claim.digest_))
        return claim; // a replay, or the same envelope under way
    if (!anonymous) {
        const auto floor = floors_.find(claim.holder_);
        // An equal time is refused too: with a floor of 20260901080000 that second is a replay and
        // 20260901080001 passes. A time that could not be read is 0 and falls under any floor.
        if (floor != floors_.end() && floor->second.expires >= now && claim.time_ <= floor->second.time)
            return claim; // perhaps one the user let go
    }
    // Claims under way count as kept: answered together, they stay within the bounds.
    const size_t held = pool.heldBy(claim.holder_);
    if (anonymous) {
        // Never refused: the address's own oldest, else the largest holder's, makes room.
        if (held >= pool.perHolder && !letOldestGoLocked(pool, claim.holder_)) {
            // Reached when the address's whole share is claims under way, with no kept envelope to
            // let go.
            claim.use_ = Use::Full;
            return claim;
        }
        if (pool.kept + pool.pending >= pool.total
            && (pool.bySize.empty() || !letOldestGoLocked(pool, pool.bySize.rbegin()->second))) {
            claim.use_ = Use::Full;
            return claim;
        }
    } else {
        // A user beyond its own budget is refused; at the bound of all, one
        // holding less than the largest takes the largest's oldest place.
        const auto roomInAll = [&] {
            // The margin of one keeps two users from taking places back and forth: a user holding
            // 3 takes from one keeping 5, leaving both at 4, but not from one keeping 4.
            return pool.kept + pool.pending < pool.total
                || (!pool.bySize.empty() && pool.bySize.rbegin()->first > held + 1
                    && letOldestGoLocked(pool, pool.bySize.rbegin()->second));
        };
        // The user's own share is tested first, so a user beyond it never costs another an
        // envelope.
        if (held >= pool.perHolder || !roomInAll()) {
            claim.use_ = Use::Full;
            return claim;
        }
    }
    ++pool.holders[claim.holder_].pending;
    ++pool.pending;
    seen_.emplace(claim.digest_, false);
    claim.use_ = Use::First;
    claim.guard_ = this;
    return claim;
}

bool ReplayGuard::letOldestGoLocked(Pool& pool, std::uint64_t holder)
{
    auto found = pool.holders.find(holder);
    if (found == pool.holders.end() || found->second.kept.empty())
        return false;
    const size_t before = found->second.kept.size();
    const Kept oldest = found->second.kept.front();
    found->second.kept.pop_front();
    seen_.erase(oldest.digest);
    --pool.kept;
    reindexLocked(pool, holder, before, before - 1);
    if (&pool == &signedIn_) {
        // Both values only rise, so letting go an envelope with an earlier time cannot reopen a
        // later one.
        Floor& floor = floors_[holder];
        floor.time = std::max(floor.time, oldest.time);
        floor.expires = std::max(floor.expires, oldest.expires);
    }
    // Comes last, as it may erase the entry that found points to.
    eraseIfEmptyLocked(pool, holder);
    return true;
}

void ReplayGuard::eraseIfEmptyLocked(Pool& pool, std::uint64_t holder)
{
    auto found = pool.holders.find(holder);
    if (found != pool.holders.end() && found->second.kept.empty() && found->second.pending == 0)
        pool.holders.erase(found);
}

void ReplayGuard::release(Claim& claim)
{
    std::lock_guard lock(mutex_);
    auto found = seen_.find(claim.digest_);
    if (found != seen_.end() && !found->second)
        seen_.erase(found);
    Pool& pool = poolOf(claim.anonymous_);
    // The test keeps the unsigned counts from wrapping below zero.
    if (auto held = pool.holders.find(claim.holder_); held != pool.holders.end() && held->second.pending > 0) {
        --held->second.pending;
        --pool.pending;
        eraseIfEmptyLocked(pool, claim.holder_);
    }
}

void ReplayGuard::keep(Claim& claim)
{
    std::lock_guard lock(mutex_);
    Pool& pool = poolOf(claim.anonymous_);
    Held& held = pool.holders[claim.holder_];
    // One place moves from pending to kept, so the sum that claim() checked against the bounds
    // does not grow.
    if (held.pending > 0) {
        --held.pending;
        --pool.pending;
    }
    // Its place may have been let go meanwhile (the address's oldest): kept all the same, once.
    seen_[claim.digest_] = true;
    // Runs with mutex_ held, which is not recursive, so dueBy must not call back into this guard.
    if (schedule_)
        schedule_->dueBy(claim.expires_);
    const size_t before = held.kept.size();
    held.kept.push_back({claim.expires_, claim.digest_, claim.time_});
    ++pool.kept;
    reindexLocked(pool, claim.holder_, before, before + 1);
}

void ReplayGuard::reindexLocked(Pool& pool, std::uint64_t holder, size_t before, size_t after)
{
    if (before == after)
        return;
    // The count is part of the key, so the old pair must be removed exactly: from 3 to 4, {3,
    // holder} goes and {4, holder} comes. Holders keeping none are not in the set.
    if (before > 0)
        pool.bySize.erase({before, holder});
    if (after > 0)
        pool.bySize.emplace(after, holder);
}

void ReplayGuard::dropExpiredLocked(Pool& pool, std::uint64_t holder, double now)
{
    auto found = pool.holders.find(holder);
    if (found == pool.holders.end())
        return;
    auto& kept = found->second.kept;
    const size_t before = kept.size();
    // An envelope expiring exactly at now stays. No floor is raised here, unlike in
    // letOldestGoLocked, since these have outlived their window.
    while (!kept.empty() && kept.front().expires < now) {
        seen_.erase(kept.front().digest);
        kept.pop_front();
    }
    pool.kept -= before - kept.size();
    reindexLocked(pool, holder, before, kept.size());
    eraseIfEmptyLocked(pool, holder);
}

std::optional<double> ReplayGuard::forgetExpired(double now)
{
    std::lock_guard lock(mutex_);
    std::optional<double> next;
    for (Pool* pool : {&anonymous_, &signedIn_}) {
        // The ids are copied first because dropExpiredLocked may erase a holder from the map being
        // walked.
        std::vector<std::uint64_t> holders;
        holders.reserve(pool->holders.size());
        for (const auto& [holder, held] : pool->holders)
            holders.push_back(holder);
        for (std::uint64_t holder : holders)
            dropExpiredLocked(*pool, holder, now);
        for (const auto& [holder, held] : pool->holders)
            if (!held.kept.empty() && (!next || held.kept.front().expires < *next))
                next = held.kept.front().expires;
    }
    std::erase_if(floors_, [&](const auto& floor) { return floor.second.expires < now; });
    // Floors count towards the next time as well, so they are swept even when no envelope is left.
    for (const auto& [user, floor] : floors_)
        if (!next || floor.expires < *next)
            next = floor.expires;
    return next;
}

size_t ReplayGuard::remembered()
{
    std::lock_guard lock(mutex_);
    // Includes claims under way, which keptBytes() leaves out.
    return seen_.size();
}

size_t ReplayGuard::keptBytes()
{
    std::lock_guard lock(mutex_);
    return (anonymous_.kept + signedIn_.kept) * kEntryBytes;
}

size_t ReplayGuard::rememberedFrom(const std::string& address)
{
    std::lock_guard lock(mutex_);
    auto found = anonymous_.holders.find(keyedDigest(address));
    return found == anonymous_.holders.end() ? 0 : found->second.kept.size();
}

size_t ReplayGuard::rememberedFor(const std::string& user)
{
    std::lock_guard lock(mutex_);
    auto found = signedIn_.holders.find(keyedDigest(user));
    return found == signedIn_.holders.end() ? 0 : found->second.kept.size();
}

size_t ReplayGuard::addresses()
{
    std::lock_guard lock(mutex_);
    // Counts an address that has only claims under way, for which rememberedFrom() gives 0.
    return anonymous_.holders.size();
}

size_t ReplayGuard::users()
{
    std::lock_guard lock(mutex_);
    return signedIn_.holders.size();
}

} // namespace hs::service
