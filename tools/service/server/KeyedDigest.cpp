/*
 * Computes SipHash-2-4: four state words start from the two key halves, absorb the text eight
 * bytes at a time, then run four closing rounds and fold into one word. The key is drawn once per
 * process, so a digest can't be relied on to match after a restart and has no use in stored data.
 */
#include "server/KeyedDigest.h"

#include <openssl/rand.h>

#include <array>
#include <cstring>

namespace hs::service {

namespace {

std::uint64_t rotate(std::uint64_t value, int bits)
{
    // `bits` must stay within 1 to 63: at 0 the right shift would be by 64, which is undefined.
    return (value << bits) | (value >> (64 - bits));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void round()
    {
        v0 += v1;
        v1 = rotate(v1, 13);
        v1 ^= v0;
        v0 = rotate(v0, 32);
        v2 += v3;
        v3 = rotate(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotate(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotate(v1, 17);
        v1 ^= v2;
        v2 = rotate(v2, 32);
    }
    void absorb(std::uint64_t word)
    {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }
};

std::uint64_t littleEndian(const unsigned char* bytes, size_t size)
{
    // Assembled byte by byte, so the digest doesn't depend on the host's byte order or on
    // alignment; `size` is at most 8, and 0 gives 0.
    std::uint64_t word = 0;
    for (size_t i = 0; i < size; ++i)
        word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return word;
}

const std::array<std::uint64_t, 2>& processKey()
{
    // A function-local static is initialised once even when several threads arrive first together,
    // so all of them digest under the same key.
    static const std::array<std::uint64_t, 2> key = [] {
        std::array<std::uint64_t, 2> drawn{};
        if (RAND_bytes(reinterpret_cast<unsigned char*>(drawn.data()), sizeof drawn) != 1)
            drawn = {0x736f6d6570736575ULL, 0x646f72616e646f6dULL}; // no randomness: still a digest
        return drawn;
    }();
    return key;
}

} // namespace

std::uint64_t keyedDigest(std::string_view text)
{
    const auto& key = processKey();
    SipState state{key[0] ^ 0x736f6d6570736575ULL, key[1] ^ 0x646f72616e646f6dULL,
        key[0] ^ 0x6c7967656e657261ULL, key[1] ^ 0x7465646279746573ULL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t whole = text.size() / 8 * 8;
    for (size_t at = 0; at < whole; at += 8)
        state.absorb(littleEndian(bytes + at, 8));
    // At most seven bytes are left, so the top byte is free for the length's low eight bits: 13
    // bytes leave five here, with 13 on top.
    state.absorb(littleEndian(bytes + whole, text.size() - whole) | (static_cast<std::uint64_t>(text.size()) << 56));
    state.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

} // namespace hs::service
