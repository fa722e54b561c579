/*
 * Moves 16-bit sound between buffers and a source or sink, with one worker thread for each queue.
 * The owner allocates buffers and enqueues them; the worker takes the front one, fills or plays it
 * without holding the mutex, and passes it to the callback, which may enqueue it again. The queue
 * owns the buffers throughout, and the list of queued ones holds plain pointers. Stopping differs
 * by side: input first drains what the source still holds, while output drops what is queued.
 */
#include "platform/audio/AudioQueue.h"

#include "platform/audio/AudioHardware.h"
#include "platform/foundation/LongLived.h"

namespace platform {

namespace {

std::int16_t* samplesOf(AudioQueueBuffer* buffer)
{
    return reinterpret_cast<std::int16_t*>(buffer->audioData.data());
}

} // namespace

// ---- input ----

std::unique_ptr<AudioInputQueue> AudioInputQueue::create(
    const PcmFormat& format, Callback callback, std::int32_t* status)
{
    auto source = AudioHardware::openInput(format);
    if (status)
        *status = source ? kAudioQueueOK : kAudioQueueErrNoDevice;
    if (!source)
        return nullptr;
    return std::unique_ptr<AudioInputQueue>(
        new AudioInputQueue(format, std::move(source), std::move(callback)));
}

AudioInputQueue::AudioInputQueue(PcmFormat format, std::shared_ptr<AudioSource> source, Callback callback)
    : format_(format), source_(std::move(source)), callback_(std::move(callback))
{
}

AudioInputQueue::~AudioInputQueue()
{
    stop();
}

// Rounds the size down to whole frames: with 4-byte frames, 1001 bytes become 1000. A request
// below one frame gives a capacity of 0, which enqueueBuffer refuses. The returned pointer stays
// valid until the queue is destroyed, as growing the list moves only the owning pointers.
AudioQueueBuffer* AudioInputQueue::allocateBuffer(std::uint32_t bytes)
{
    auto buffer = std::make_unique<AudioQueueBuffer>();
    buffer->audioData.resize(bytes - bytes % format_.bytesPerFrame());
    std::lock_guard lock(mutex_);
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
}

std::int32_t AudioInputQueue::enqueueBuffer(AudioQueueBuffer* buffer)
{
    std::lock_guard lock(mutex_);
    if (!buffer || buffer->capacity() == 0)
        return kAudioQueueErrInvalidBuffer;
    queued_.push_back(buffer);
    changed_.notify_all();
    return kAudioQueueOK;
}

std::int32_t AudioInputQueue::start()
{
    if (running_ || thread_.joinable())
        return kAudioQueueErrInvalidState;
    // Set before the thread starts, so a callback that comes at once already sees the queue
    // running.
    running_ = true;
    thread_ = std::thread([this] {
        LongLived::nameThread("hs-audio-in");
        run();
    });
    return kAudioQueueOK;
}

std::int32_t AudioInputQueue::stop()
{
    stopping_ = true;
    changed_.notify_all();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    running_ = false;
    return kAudioQueueOK;
}

AudioLevel AudioInputQueue::currentLevel() const
{
    std::lock_guard lock(mutex_);
    return level_;
}

// Looks at the queue before the stop flag, so buffers still queued at a stop are handed out for
// draining. When waiting, null means both stopped and nothing queued, which is how run learns to
// end.
AudioQueueBuffer* AudioInputQueue::takeBuffer(bool wait)
{
    std::unique_lock lock(mutex_);
    if (wait)
        changed_.wait(lock, [&] { return !queued_.empty() || stopping_; });
    if (queued_.empty())
        return nullptr;
    auto* buffer = queued_.front();
    queued_.pop_front();
    return buffer;
}

void AudioInputQueue::deliver(AudioQueueBuffer* buffer)
{
    std::size_t samples = buffer->audioDataByteSize / 2;
    if (metering_) {
        auto level = AudioLevel::of(samplesOf(buffer), samples);
        std::lock_guard lock(mutex_);
        level_ = level;
    }
    // Called without the mutex, because the callback may call enqueueBuffer or currentLevel, which
    // lock it. The count is in frames: 3200 bytes of stereo are 1600 samples, so 800 packets.
    callback_(*this, buffer, static_cast<std::uint32_t>(samples / format_.channels));
}

// Fills one buffer at a time with as many reads as it takes. A buffer goes out short only when the
// source is exhausted or drained after a stop. The waits of 20 ms let the loop notice a stop while
// the source is quiet.
void AudioInputQueue::run()
{
    for (;;) {
        auto* buffer = takeBuffer(true);
        if (!buffer)
            return;
        std::size_t capacity = buffer->capacity() / 2;
        std::size_t filled = 0;
        bool draining = stopping_;
        while (filled < capacity) {
            // Once stopped, only what the source already holds is taken.
            std::size_t n = source_->read(samplesOf(buffer) + filled, capacity - filled,
                draining ? std::chrono::milliseconds(0) : std::chrono::milliseconds(20));
            filled += n;
            if (n == 0 && (draining || source_->exhausted()))
                break;
            // A stop seen on an empty read does not end the loop yet: one more read without
            // waiting picks up samples that arrived in between.
            if (n == 0 && stopping_)
                draining = true;
        }
        // Whole frames only.
        filled -= filled % format_.channels;
        if (filled == 0) {
            {
                std::unique_lock lock(mutex_);
                // Nothing was recorded, so the buffer goes back to the front and keeps its turn.
                // An exhausted source has no more to give, so the thread sleeps until the stop
                // instead of spinning on empty reads.
                queued_.push_front(buffer);
                if (!stopping_ && source_->exhausted())
                    changed_.wait(lock, [&] { return stopping_.load(); });
            }
            if (stopping_)
                return;
            continue;
        }
        buffer->audioDataByteSize = static_cast<std::uint32_t>(filled * 2);
        deliver(buffer);
        // While draining, a short buffer means the source is empty. A full one may have left
        // samples behind, so the loop goes on to the next queued buffer.
        if (draining && filled < capacity)
            return;
    }
}

// ---- output ----

struct AudioOutputQueue::State {
    PcmFormat format;
    Callback callback;
    std::unique_ptr<AudioSink> sink;
    std::vector<std::unique_ptr<AudioQueueBuffer>> buffers;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<AudioQueueBuffer*> queued;
    std::atomic<bool> running{false};
    // Goes to true once and is not lowered again, so a stopped queue takes no more buffers and
    // cannot be restarted.
    std::atomic<bool> stopping{false};

    void run()
    {
        for (;;) {
            AudioQueueBuffer* buffer;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !queued.empty() || stopping; });
                if (stopping)
                    break;
                buffer = queued.front();
                queued.pop_front();
            }
            const auto* samples = reinterpret_cast<const std::int16_t*>(buffer->audioData.data());
            // The flag is tested again after the write, so a buffer whose playing was cut short by
            // a stop is not reported as played.
            if (!sink->write(samples, buffer->audioDataByteSize / 2, stopping) || stopping)
                break;
            callback(buffer);
        }
        running = false;
    }
};

std::unique_ptr<AudioOutputQueue> AudioOutputQueue::create(const PcmFormat& format, Callback callback)
{
    auto state = std::make_shared<State>();
    state->format = format;
    state->callback = std::move(callback);
    return std::unique_ptr<AudioOutputQueue>(new AudioOutputQueue(std::move(state)));
}

AudioOutputQueue::AudioOutputQueue(std::shared_ptr<State> state) : state_(std::move(state)) { }

AudioOutputQueue::~AudioOutputQueue()
{
    stop();
    if (thread_.joinable())
        thread_.detach(); // released inside its own callback: the thread ends by itself
}

// The size is kept as asked, without rounding to frames. audioDataByteSize starts at 0, so the
// owner sets it after filling the buffer, or nothing of it is played.
AudioQueueBuffer* AudioOutputQueue::allocateBuffer(std::uint32_t bytes)
{
    auto buffer = std::make_unique<AudioQueueBuffer>();
    buffer->audioData.resize(bytes);
    std::lock_guard lock(state_->mutex);
    state_->buffers.push_back(std::move(buffer));
    return state_->buffers.back().get();
}

std::int32_t AudioOutputQueue::enqueueBuffer(AudioQueueBuffer* buffer)
{
    std::lock_guard lock(state_->mutex);
    if (state_->stopping)
        return kAudioQueueErrDisposed;
    if (!buffer || buffer->audioDataByteSize > buffer->capacity())
        return kAudioQueueErrInvalidBuffer;
    state_->queued.push_back(buffer);
    state_->changed.notify_all();
    return kAudioQueueOK;
}

std::int32_t AudioOutputQueue::start()
{
    if (state_->running || state_->stopping || thread_.joinable())
        return kAudioQueueErrInvalidState;
    // Opened before the thread exists, since run uses the sink without checking it. On failure
    // nothing has changed, so start may be tried again. Buffers enqueued earlier are kept and play
    // first.
    state_->sink = AudioHardware::openOutput(state_->format);
    if (!state_->sink)
        return kAudioQueueErrNoDevice;
    state_->running = true;
    thread_ = std::thread([state = state_] {
        LongLived::nameThread("hs-audio-out");
        state->run();
    });
    return kAudioQueueOK;
}

void AudioOutputQueue::stop()
{
    {
        std::lock_guard lock(state_->mutex);
        // Raised under the mutex, so the thread cannot test its wait condition and fall asleep
        // between the change and the notification. No buffer can slip in after the clearing
        // either, as enqueueBuffer tests the flag under the same mutex.
        state_->stopping = true;
        state_->queued.clear();
    }
    state_->changed.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool AudioOutputQueue::isRunning() const
{
    // Also turns false without a stop, when the sink fails a write and the thread ends.
    return state_->running;
}

} // namespace platform
