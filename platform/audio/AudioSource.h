#pragma once
// Where recorded audio comes from. The stand-in is given a source: samples
// in memory (pushed by a test as it goes), a generator, a sound file, or the
// capture device. A live source hands out samples no faster than real time;
// any other hands out everything it holds at once.
#include "platform/audio/PcmFormat.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual PcmFormat format() const = 0;
    // Copies up to `max` samples that are ready, waiting at most `wait` for the
    // first; returns how many were copied.
    virtual std::size_t read(std::int16_t* out, std::size_t max, std::chrono::milliseconds wait) = 0;
    // True once every sample has been read and no more will come.
    virtual bool exhausted() const = 0;
};

// Samples held in memory; more may be appended until finish().
class MemoryAudioSource : public AudioSource {
public:
    explicit MemoryAudioSource(PcmFormat format = {}, bool live = false);
    MemoryAudioSource(std::vector<std::int16_t> samples, PcmFormat format, bool live = false);

    void append(const std::int16_t* samples, std::size_t count);
    void append(const std::vector<std::int16_t>& samples) { append(samples.data(), samples.size()); }
    // No more samples will come: once the rest is read the source is exhausted.
    void finish();
    // Samples handed out so far.
    std::size_t consumed() const;

    PcmFormat format() const override { return format_; }
    std::size_t read(std::int16_t* out, std::size_t max, std::chrono::milliseconds wait) override;
    bool exhausted() const override;

private:
    std::size_t readyLocked() const;

    PcmFormat format_;
    bool live_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int16_t> samples_;
    std::size_t position_ = 0;
    bool finished_ = false;
    std::optional<std::chrono::steady_clock::time_point> firstRead_;
};

// Samples computed from their index (a tone, noise), endless unless a count is given.
class GeneratorAudioSource : public AudioSource {
public:
    using Generator = std::function<std::int16_t(std::uint64_t index)>;
    GeneratorAudioSource(Generator generator, PcmFormat format = {}, std::optional<std::uint64_t> total = {},
        bool live = true);

    // A sine tone of `hertz` at `amplitude` (0..1 of full scale).
    static std::shared_ptr<GeneratorAudioSource> tone(double hertz, double amplitude, PcmFormat format = {},
        std::optional<std::uint64_t> total = {}, bool live = true);

    PcmFormat format() const override { return format_; }
    std::size_t read(std::int16_t* out, std::size_t max, std::chrono::milliseconds wait) override;
    bool exhausted() const override;

private:
    Generator generator_;
    PcmFormat format_;
    std::optional<std::uint64_t> total_;
    bool live_;
    mutable std::mutex mutex_;
    std::uint64_t position_ = 0;
    std::optional<std::chrono::steady_clock::time_point> firstRead_;
};

// Reads a whole sound file that libsndfile knows (WAV, FLAC, raw PCM with a
// format given...) as 16-bit samples. Nothing when it cannot be read.
struct DecodedAudio {
    PcmFormat format;
    std::vector<std::int16_t> samples;
};
std::optional<DecodedAudio> readSoundFile(const std::string& path, std::string* error = nullptr);

// A source playing a sound file of the given format; nothing when the file
// cannot be read or its rate or channels differ from `format`.
std::shared_ptr<MemoryAudioSource> fileAudioSource(const std::string& path, PcmFormat format, bool live);

} // namespace platform
