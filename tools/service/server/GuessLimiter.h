#pragma once
// Slows down guessing (passwords, verification codes): each key (an account, a
// peer address) may fail a few times freely; after that every failure makes the
// key wait before its next attempt, twice as long each time up to a ceiling. A
// key quiet for long enough starts over. Times are the wall clock's, so tests
// move through the delays by setting it.
#include <map>
#include <mutex>
#include <string>

namespace hs::service {

class GuessLimiter {
public:
    struct Policy {
        int freeFailures; // failures before the first delay
        double firstDelay; // seconds
        double maxDelay;
        double forgetAfter; // seconds after the last failure
    };

    explicit GuessLimiter(Policy policy) : policy_(policy) { }

    // Seconds `key` must still wait before it may try (0: now).
    double waitFor(const std::string& key);
    // One more failure (or one more use of something counted, a code sent).
    void failed(const std::string& key);
    void succeeded(const std::string& key);
    // The bytes of the keys kept now (what outside input costs here).
    size_t keyBytes();

private:
    struct Entry {
        int failures = 0;
        double last = 0;
        double until = 0;
    };
    void forgetOld(double now);

    Policy policy_;
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    size_t sinceForget_ = 0;
};

} // namespace hs::service
