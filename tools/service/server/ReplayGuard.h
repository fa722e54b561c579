#pragma once
// The envelopes accepted while they could still be accepted again. An envelope's
// time may stand up to the clock tolerance from now, so one accepted now is good
// for at most twice that: a second use within it is a replay.
//
// Only what a request has earned is kept. A request claims its envelope once its
// credentials have been checked (so a claim pending stops the same envelope
// arriving at once); a refused request gives the claim back, and it costs
// nothing that lasts. What is kept is a caller's own, bounded by its own budget:
//
// - a signed-in user's envelopes (a live session in the envelope) are the
//   user's, kPerUser at most: the user's answered requests over the window are
//   its budget, and beyond it the user (and nobody else) is refused for its
//   rate until its oldest expire. At the bound of all, a user holding less than
//   the largest takes the largest's oldest place; that user then refuses its own
//   envelopes of a time no later than the one it let go (its floor), so what it
//   let go is still never taken twice.
// - envelopes of nobody's requests (no live session: sign-ins, code requests,
//   public reads) are the address's, kPerAddress at most, and never refuse: an
//   address at its share lets its own oldest go, and at the bound of all the
//   address holding the most does. A caller flooding from an address shared by
//   hundreds (a school's, a carrier's) turns over its own address's envelopes
//   and shuts nobody out; what it turns over could be sent again once gone,
//   which for a request of nobody's answers what anyone may ask (a sign-in's
//   password and a code request keep their own limits).
//
// Each is kept as fixed-size keyed digests (KeyedDigest.h) with its expiry and
// time, never its text, and leaves at its expiry (forgetExpired, which the
// service's sweep runs when one is due), not only when the next request comes.
#include "server/SweepSchedule.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace hs::service {

class ReplayGuard {
public:
    // Anonymous envelopes kept from one address, and from every address together.
    static constexpr size_t kPerAddress = 4096;
    static constexpr size_t kAnonymous = 64 * 1024;
    // A signed-in user's envelopes (about 27 answered requests a second over the
    // window, far beyond a person's), and every user's together.
    static constexpr size_t kPerUser = 16 * 1024;
    static constexpr size_t kSignedIn = 256 * 1024;
    // What one kept envelope takes: its entry in the order of expiry and in the index.
    static constexpr size_t kEntryBytes = 64;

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
        std::uint64_t holder_ = 0;
        bool anonymous_ = true;
        double expires_ = 0;
        std::uint64_t time_ = 0;
    };

    // Claims the deciphered envelope of a request held by `holder`: a signed-in
    // user's ("user:3001", `anonymous` false) or an address's (nobody's). `time`
    // is the envelope's own ("yyyyMMddHHmmss"). First when it is unseen and may
    // be served; Replay when it was used, is claimed now, or is no later than
    // what its user let go; Full when the user holds its share.
    Claim claim(const std::string& envelope, const std::string& holder, bool anonymous,
        const std::string& time = {});
    // Where an envelope kept tells when it expires.
    void setSchedule(SweepSchedule* schedule) { schedule_ = schedule; }
    // Forgets the envelopes that have expired at `now`: when the next one
    // expires, none when none is kept.
    std::optional<double> forgetExpired(double now);
    size_t remembered();
    // The bytes the envelopes kept take (kEntryBytes each).
    size_t keptBytes();
    // Anonymous envelopes kept from `address`.
    size_t rememberedFrom(const std::string& address);
    // Envelopes kept for the signed-in user `user`.
    size_t rememberedFor(const std::string& user);
    // Addresses holding anonymous envelopes; users holding theirs.
    size_t addresses();
    size_t users();

private:
    struct Kept {
        double expires;
        std::uint64_t digest;
        std::uint64_t time;
    };
    struct Held {
        std::deque<Kept> kept; // by expiry
        size_t pending = 0;
    };
    // The envelopes of one kind of holder, bounded per holder and in all.
    struct Pool {
        Pool(size_t holderShare, size_t bound) : perHolder(holderShare), total(bound) { }
        size_t perHolder, total;
        std::unordered_map<std::uint64_t, Held> holders;
        // The holders by how many they keep, so the largest is found at once.
        std::set<std::pair<size_t, std::uint64_t>> bySize;
        size_t kept = 0, pending = 0;
        size_t heldBy(std::uint64_t holder) const;
    };
    // What a user let go before its expiry: its own envelopes no later are refused.
    struct Floor {
        std::uint64_t time = 0;
        double expires = 0;
    };

    Pool& poolOf(bool anonymous) { return anonymous ? anonymous_ : signedIn_; }
    void dropExpiredLocked(Pool& pool, std::uint64_t holder, double now);
    void reindexLocked(Pool& pool, std::uint64_t holder, size_t before, size_t after);
    // The holder's oldest envelope goes (a user's raising its floor); false when it keeps none.
    bool letOldestGoLocked(Pool& pool, std::uint64_t holder);
    void eraseIfEmptyLocked(Pool& pool, std::uint64_t holder);
    void release(Claim& claim);
    void keep(Claim& claim);

    SweepSchedule* schedule_ = nullptr;
    std::mutex mutex_;
    std::unordered_map<std::uint64_t, bool> seen_; // digest -> kept (false: claimed, pending)
    Pool anonymous_{kPerAddress, kAnonymous};
    Pool signedIn_{kPerUser, kSignedIn};
    std::unordered_map<std::uint64_t, Floor> floors_; // by user
};

} // namespace hs::service
