#pragma once
// Slows down guessing (passwords, verification codes): each key (an account, a
// peer address) may fail a few times freely; after that every failure makes the
// key wait before its next attempt, twice as long each time up to a ceiling. A
// key quiet for long enough starts over. Times are the wall clock's, so tests
// move through the delays by setting it.
//
// An attempt is taken, counted as a failure, in the same step that checks its
// wait, and given back when it turns out right: attempts judged at once (the
// request threads' share) never pass the limit, as they would if each were
// counted only once it had been judged.
//
// A key is kept as its keyed digest (KeyedDigest.h), a fixed size whatever was
// sent, and the keys kept at once are bounded: at the bound, a key of the fewest
// failures among a few drawn at random yields.
#include "server/SweepSchedule.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

namespace hs::service {

class GuessLimiter {
public:
    static constexpr double kSweepSeconds = 60; // the sweep forgets keys at most this often
    static constexpr size_t kMaxKeys = 256 * 1024;
    struct Policy {
        int freeFailures; // failures before the first delay
        double firstDelay; // seconds
        double maxDelay;
        double forgetAfter; // seconds after the last failure
    };

    explicit GuessLimiter(Policy policy) : policy_(policy) { }

    struct Entry {
        int failures = 0;
        double last = 0;
        double until = 0;
    };
    // An attempt of a key: refused (`wait` seconds to go, nothing taken), or
    // taken as a failure, with the key's state before and after so that it can
    // be given back.
    struct Attempt {
        double wait = 0;
        Entry before, taken;
        bool refused() const { return wait > 0; }
    };

    // Checks `key`'s wait and, when there is none, counts the attempt as failed.
    Attempt take(const std::string& key);
    // As take(), with `freeFailures` before the first delay instead of the policy's.
    Attempt take(const std::string& key, int freeFailures);
    // Whether `key` has used up its free failures (and has not been forgotten).
    bool spent(const std::string& key);
    // An attempt taken that was right after all: no failure of its key. When no
    // attempt of the key came since, the key is as it was before it.
    void giveBack(const std::string& key, const Attempt& attempt);
    // One more failure without a check (an attempt that names no account).
    void failed(const std::string& key);
    // Forgets `key`'s failures.
    void succeeded(const std::string& key);
    // The keys kept now, and the bytes they take (what outside input costs here).
    size_t keys();
    size_t keyBytes();
    // Where a failure counted tells when its key may be forgotten.
    void setSchedule(SweepSchedule* schedule) { schedule_ = schedule; }
    // Forgets the keys whose failures have aged out, at most once a minute (the
    // service's sweep): they go with time, not only as failures come. When the
    // next may go, none when no key is kept.
    std::optional<double> sweep();

private:
    Entry& countFailure(std::uint64_t key, double now, int freeFailures);
    void forgetOld(double now);
    // At the bound: a key of the fewest failures among a few drawn yields.
    void yieldOneLocked();

    // When `entry` may be forgotten.
    double forgettableAt(const Entry& entry) const;

    Policy policy_;
    SweepSchedule* schedule_ = nullptr;
    std::mutex mutex_;
    std::unordered_map<std::uint64_t, Entry> entries_; // by keyedDigest
    std::minstd_rand draw_{std::random_device{}()};
    size_t sinceForget_ = 0;
    double lastSweep_ = 0;
    double earliestForgettable_ = 0; // none of the keys goes before (it may be earlier than any)
};

} // namespace hs::service
