#pragma once
// The one sample layout the audio stand-in moves around: interleaved signed
// 16-bit samples in host byte order at a rate and a channel count.
#include <cstddef>
#include <cstdint>

namespace platform {

struct PcmFormat {
    int sampleRate = 8000;
    int channels = 1;

    std::size_t bytesPerFrame() const { return 2 * static_cast<std::size_t>(channels); }
    bool operator==(const PcmFormat&) const = default;
};

// Average and peak of a stretch of samples, linear from 0 to 1.
struct AudioLevel {
    float average = 0;
    float peak = 0;

    static AudioLevel of(const std::int16_t* samples, std::size_t count);
    // The level in decibels below full scale (-160 for silence), as meters show it.
    static float decibels(float linear);
};

} // namespace platform
