#pragma once
// A narrow-band Speex encoder and decoder (libspeex), opened by count: the
// first open makes both states, the last close frees them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <speex/speex_bits.h>

namespace hs {

class SpeexCodec {
public:
    // The largest packet decode() takes; the voice files hold 20-byte packets.
    static constexpr std::size_t kMaxPacketBytes = 200;

    SpeexCodec() = default;
    ~SpeexCodec();
    SpeexCodec(const SpeexCodec&) = delete;
    SpeexCodec& operator=(const SpeexCodec&) = delete;

    // Quality 1 to 10; other values do nothing.
    void open(int quality);
    // One frame of frameSize() samples to one packet; nothing when not open.
    std::optional<std::string> encode(const std::int16_t* samples, int length);
    // One packet to one frame in `output` (room for frameSize() samples).
    // Returns the samples decoded: 0 when not open, when the packet is longer
    // than kMaxPacketBytes or when the decoder finds it corrupt.
    int decode(const std::uint8_t* packet, std::size_t length, std::int16_t* output);
    void close();

    bool isOpen() const { return opens_ > 0; }
    int frameSize() const { return decFrameSize_; }

private:
    void release();

    int opens_ = 0;
    int encFrameSize_ = 0;
    int decFrameSize_ = 0;
    SpeexBits encBits_{};
    SpeexBits decBits_{};
    void* encState_ = nullptr;
    void* decState_ = nullptr;
};

} // namespace hs
