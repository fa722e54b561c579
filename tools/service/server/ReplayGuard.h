#pragma once
// The envelopes seen while they could still be accepted. An envelope's time may
// stand up to the clock tolerance from now, so one accepted now is good for at
// most twice that: a second use within it is a replay. Kept as 64-bit digests in
// arrival order, dropped when they age out.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

namespace hs::service {

class ReplayGuard {
public:
    // True the first time the deciphered envelope is seen within the window; false for a replay.
    bool firstUse(const std::string& envelope);
    size_t remembered();

private:
    void forgetExpired(double now);

    std::mutex mutex_;
    std::unordered_set<std::uint64_t> seen_;
    std::deque<std::pair<double, std::uint64_t>> byExpiry_;
};

} // namespace hs::service
