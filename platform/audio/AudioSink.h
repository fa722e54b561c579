#pragma once
// Where played audio goes: the sound device when there is one, memory in
// tests, or nowhere (a sink that only takes the time the sound would take).
#include "platform/audio/PcmFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Plays `count` samples, returning once they are taken; false when `stop`
    // was raised before that.
    virtual bool write(const std::int16_t* samples, std::size_t count, const std::atomic<bool>& stop) = 0;
};

// What a sink waiting for its device sleeps: up to `seconds`, but never longer
// than a stop may wait to be seen.
void sleepAtMostTillStop(double seconds);

// Takes as long as the sound would play and keeps nothing.
class SilentAudioSink : public AudioSink {
public:
    explicit SilentAudioSink(PcmFormat format) : format_(format) { }
    bool write(const std::int16_t* samples, std::size_t count, const std::atomic<bool>& stop) override;

private:
    PcmFormat format_;
};

// A sound output that records every stream played into it, one per opened
// sink, at once (no real-time wait). A held output makes writers wait until
// it is released, so a test can look at or stop a playback half-way.
class MemoryAudioOutput : public std::enable_shared_from_this<MemoryAudioOutput> {
public:
    struct Stream {
        PcmFormat format;
        std::vector<std::int16_t> samples;
        bool closed = false;
    };

    static std::shared_ptr<MemoryAudioOutput> make() { return std::make_shared<MemoryAudioOutput>(); }
    // A sink that appends to a new stream of this output.
    std::unique_ptr<AudioSink> openSink(PcmFormat format);

    std::vector<Stream> streams() const;
    std::size_t streamCount() const;
    // The samples of stream `index`, empty when there is none.
    std::vector<std::int16_t> samples(std::size_t index) const;
    void hold(bool held);
    // Waits (real time, at most `timeoutSeconds`) until stream `index` holds `count` samples.
    bool waitForSamples(std::size_t index, std::size_t count, double timeoutSeconds = 5) const;
    // Number of writes that wait because the output is held.
    std::size_t waitingWriters() const;
    bool waitForWaitingWriter(double timeoutSeconds = 5) const;

private:
    friend class MemorySink;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Stream> streams_;
    bool held_ = false;
    std::size_t waiting_ = 0;
};

} // namespace platform
