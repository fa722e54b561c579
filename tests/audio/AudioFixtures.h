#pragma once
// Shared pieces of the audio tests: sounds to record (a tone, synthetic
// speech resampled to 8 kHz), Ogg pages read back with libogg, and measures of
// likeness between two signals.
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

std::vector<std::int16_t> tone(double hertz, double seconds, double amplitude = 0.5, int rate = 8000);
// Speech from espeak-ng, resampled to 8 kHz mono by sox (made once per process).
const std::vector<std::int16_t>& speech();
// `seconds` of speech, the sample repeated as often as needed.
std::vector<std::int16_t> speech(double seconds);

struct OggPage {
    std::uint32_t serial = 0;
    long sequence = 0;
    std::int64_t granule = 0;
    bool bos = false;
    bool eos = false;
    long bodyBytes = 0;
    int packetsEnded = 0; // packets that end on this page
    std::vector<std::string> packets; // the packets completed on this page
};
std::vector<OggPage> readOggPages(const std::string& path);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Pages of an Ogg stream put together by hand (libogg): the given packets, each
// flushed as its own page when `pagePerPacket`, else paged out normally.
std::string makeOgg(const std::vector<std::string>& packets, bool pagePerPacket);

// The highest normalised cross-correlation of `b` against `a` over lags 0..maxLag.
double bestCorrelation(
    const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, int maxLag, int* lag = nullptr);
// Correlation of the 20 ms loudness envelopes of the two signals, after aligning by `lag`.
double envelopeCorrelation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, int lag);
// Signal-to-noise ratio of `b` as a copy of `a` shifted by `lag`, in decibels.
double snrDecibels(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, int lag);

std::vector<std::int16_t> bytesToSamples(const std::string& bytes);

} // namespace audiotest

namespace audiotest {
// A voice file written by the Encapsulator from `samples`; its path.
std::string encodeVoiceFile(const std::vector<std::int16_t>& samples);
} // namespace audiotest
