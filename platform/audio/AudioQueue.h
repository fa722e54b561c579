#pragma once
// Audio queues in the platform's manner: the owner allocates buffers and
// enqueues them; the queue's own thread fills (input) or plays (output) them
// one at a time and hands each back through the callback, on that thread.
#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Result codes of queue calls (0 is success).
enum AudioQueueStatus : std::int32_t {
    kAudioQueueOK = 0,
    kAudioQueueErrInvalidBuffer = -66687,
    kAudioQueueErrDisposed = -66686,
    kAudioQueueErrNoDevice = -66681,
    kAudioQueueErrInvalidState = -66671,
};

struct AudioQueueBuffer {
    std::vector<std::uint8_t> audioData; // capacity bytes
    std::uint32_t audioDataByteSize = 0; // bytes that hold sound
    std::uint32_t capacity() const { return static_cast<std::uint32_t>(audioData.size()); }
};

// Records from the input AudioHardware gives, in buffers of whole samples.
class AudioInputQueue {
public:
    // The filled buffer and the number of packets (samples) in it.
    using Callback = std::function<void(AudioInputQueue&, AudioQueueBuffer*, std::uint32_t packets)>;

    // Nothing when there is no input of that format; `status` tells why.
    static std::unique_ptr<AudioInputQueue> create(
        const PcmFormat& format, Callback callback, std::int32_t* status = nullptr);
    ~AudioInputQueue(); // stops at once

    AudioQueueBuffer* allocateBuffer(std::uint32_t bytes);
    std::int32_t enqueueBuffer(AudioQueueBuffer* buffer);
    std::int32_t start();
    // Stops recording: samples the source already holds are still delivered
    // (to buffers enqueued meanwhile), then the thread ends. No callback after.
    std::int32_t stop();
    bool isRunning() const { return running_; }

    void setLevelMetering(bool enabled) { metering_ = enabled; }
    // Level of the last buffer delivered (zero without metering).
    AudioLevel currentLevel() const;
    PcmFormat format() const { return format_; }

private:
    AudioInputQueue(PcmFormat format, std::shared_ptr<AudioSource> source, Callback callback);
    void run();
    AudioQueueBuffer* takeBuffer(bool wait);
    void deliver(AudioQueueBuffer* buffer);

    PcmFormat format_;
    std::shared_ptr<AudioSource> source_;
    Callback callback_;
    std::vector<std::unique_ptr<AudioQueueBuffer>> buffers_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<AudioQueueBuffer*> queued_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> metering_{false};
    AudioLevel level_;
    std::thread thread_;
};

// Plays enqueued buffers in order into the output AudioHardware gives. The
// playing thread shares the queue's state, so the queue may even be released
// from inside its own callback.
class AudioOutputQueue {
public:
    // A buffer has been played and is the owner's again.
    using Callback = std::function<void(AudioQueueBuffer*)>;

    static std::unique_ptr<AudioOutputQueue> create(const PcmFormat& format, Callback callback);
    ~AudioOutputQueue(); // stops at once

    AudioQueueBuffer* allocateBuffer(std::uint32_t bytes);
    // Any thread, the callback's included.
    std::int32_t enqueueBuffer(AudioQueueBuffer* buffer);
    // Opens the output; fails when there is none for the format.
    std::int32_t start();
    // Stops at once: queued buffers are dropped and no callback runs after this
    // returns. Called from the callback itself, it only tells the thread to end.
    void stop();
    bool isRunning() const;

private:
    struct State;
    explicit AudioOutputQueue(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace platform
