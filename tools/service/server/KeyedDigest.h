#pragma once
// What the service keeps of a caller's text (an envelope, a guessing key, an
// address) when only sameness matters: a fixed 64 bits, whatever the text's
// length, under a key drawn at start, so nobody outside can make two texts
// share a digest (and with it a count or a replay's place).
#include <cstdint>
#include <string_view>

namespace hs::service {

// SipHash-2-4 of `text` under the process's key.
std::uint64_t keyedDigest(std::string_view text);

} // namespace hs::service
