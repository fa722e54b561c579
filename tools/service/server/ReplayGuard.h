#pragma once
// The envelopes accepted while they could still be accepted again. An envelope's
// time may stand up to the clock tolerance from now, so one accepted now is good
// for at most twice that: a second use within it is a replay.
//
// Only what a request has earned is kept. A request claims its envelope once its
// credentials have been checked (so a claim pending stops the same envelope
// arriving at once); a refused request gives the claim back, and it costs
// nothing that lasts. Envelopes of signed-in users are kept as their requests
// are answered; those of anonymous requests (no live session) in a store
// bounded per address and in all, so a caller that is nobody holds at most its
// share. Kept as 64-bit digests, each leaving at its expiry (forgetExpired,
// which the service's sweep runs when one is due), not only when the next
// request comes.
#include "server/SweepSchedule.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace hs::service {

class ReplayGuard {
public:
    // Anonymous envelopes kept from one address, and from every address together.
    static constexpr size_t kPerAddress = 1024;
    static constexpr size_t kAnonymous = 64 * 1024;

    enum class Use { First, Replay, Full };

    // A claim on an envelope, given back when it ends unless keep() was called.
    class Claim {
    public:
        Claim() = default;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&&) = delete;
        ~Claim();
        Use use() const { return use_; }
        // The request was answered: the envelope stays until its expiry.
        void keep();

    private:
        friend class ReplayGuard;
        ReplayGuard* guard_ = nullptr;
        Use use_ = Use::Replay;
        std::uint64_t digest_ = 0;
        std::string address_; // of an anonymous claim; "" for a signed-in user's
        double expires_ = 0;
    };

    // Claims the deciphered envelope of a request from `address`, a signed-in
    // user's (`anonymous` false) or nobody's: First when it is unseen and may be
    // served; Replay when it was used or is claimed now; Full when the address
    // holds its share of anonymous envelopes.
    Claim claim(const std::string& envelope, const std::string& address, bool anonymous);
    // Where an envelope kept tells when it expires.
    void setSchedule(SweepSchedule* schedule) { schedule_ = schedule; }
    // Forgets the envelopes that have expired at `now`: when the next one
    // expires, none when none is kept.
    std::optional<double> forgetExpired(double now);
    size_t remembered();
    // Anonymous envelopes kept from `address`.
    size_t rememberedFrom(const std::string& address);
    // Addresses holding anonymous envelopes.
    size_t addresses();

private:
    using Expiry = std::pair<double, std::uint64_t>;
    using Holders = std::map<std::string, std::deque<Expiry>>;
    void forgetExpiredLocked(double now);
    size_t dropExpiredLocked(std::deque<Expiry>& kept, double now);
    // Drops the expired envelopes of one address (and the address once it holds
    // none): the next address.
    Holders::iterator dropExpiredFromLocked(Holders::iterator held, double now);
    // Moves `address` in the index by size from `before` envelopes to `after`.
    void reindexLocked(const std::string& address, size_t before, size_t after);
    void release(Claim& claim);
    void keep(Claim& claim);
    // The anonymous envelopes of `address`, kept and claimed.
    size_t anonymousHeldLocked(const std::string& address) const;
    // One claim of `address` under way less.
    void unreserveLocked(const std::string& address);
    // At the bound of all anonymous envelopes: the address holding the most (never
    // below a newcomer's share) lets its oldest go. False when none can.
    bool makeAnonymousRoomLocked(const std::string& newcomer);

    SweepSchedule* schedule_ = nullptr;
    std::mutex mutex_;
    std::unordered_map<std::uint64_t, bool> seen_; // digest -> kept (false: claimed, pending)
    std::deque<Expiry> signedIn_; // kept for signed-in users, by expiry
    Holders byAddress_; // kept anonymous ones, by expiry
    // The addresses by how many they hold, so the largest holder is found at once
    // however many addresses hold some.
    std::set<std::pair<size_t, std::string>> bySize_;
    size_t anonymous_ = 0;
    // Anonymous claims under way, by address and in all: they count toward the bounds.
    std::map<std::string, size_t> pendingByAddress_;
    size_t pendingAnonymous_ = 0;
};

} // namespace hs::service
