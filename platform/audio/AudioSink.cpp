/*
 * Takes played samples either by waiting out their duration or by appending them to a stream in
 * memory. MemoryAudioOutput owns the streams, and each MemorySink it opens writes to one of them
 * by index, under the output's mutex. One condition variable announces new samples, waiting
 * writers, release and closing, and the waitFor methods sleep on it.
 */
#include "platform/audio/AudioSink.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

void sleepAtMostTillStop(double seconds)
{
    // A stop is seen within a fiftieth of a second (the queue's stop waits
    // for it); a longer wait is taken in such steps by the caller.
    constexpr double kStep = 0.02;
    // A request for 0.5 s sleeps 0.02 s; one for 0.0001 s is raised to 0.001 s, which keeps a
    // caller's loop from spinning as its end nears.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::clamp(seconds, 0.001, kStep)));
}

bool SilentAudioSink::write(const std::int16_t*, std::size_t count, const std::atomic<bool>& stop)
{
    // The count covers all channels: 16000 stereo samples at 8000 Hz are 8000 frames, so one
    // second.
    auto end = std::chrono::steady_clock::now()
        + std::chrono::duration<double>(static_cast<double>(count) / format_.channels / format_.sampleRate);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        if (stop)
            return false;
        sleepAtMostTillStop(std::chrono::duration<double>(end - now).count());
    }
    return !stop;
}

class MemorySink : public AudioSink {
public:
    MemorySink(std::shared_ptr<MemoryAudioOutput> output, std::size_t index)
        : output_(std::move(output)), index_(index)
    {
    }
    ~MemorySink() override
    {
        std::lock_guard lock(output_->mutex_);
        output_->streams_[index_].closed = true;
        output_->changed_.notify_all();
    }
    bool write(const std::int16_t* samples, std::size_t count, const std::atomic<bool>& stop) override
    {
        std::unique_lock lock(output_->mutex_);
        // The mutex is let go only inside the hold loop below, so other threads see this count
        // above zero only while a write is held up.
        ++output_->waiting_;
        output_->changed_.notify_all();
        // Raising the stop flag does not notify the condition variable, so the flag is checked
        // again every 5 ms.
        while (output_->held_ && !stop)
            output_->changed_.wait_for(lock, std::chrono::milliseconds(5));
        --output_->waiting_;
        if (stop)
            return false;
        // Looked up after the wait, since openSink() may have grown the vector meanwhile and moved
        // its streams.
        auto& stream = output_->streams_[index_].samples;
        stream.insert(stream.end(), samples, samples + count);
        output_->changed_.notify_all();
        return true;
    }

private:
    std::shared_ptr<MemoryAudioOutput> output_;
    std::size_t index_;
};

std::unique_ptr<AudioSink> MemoryAudioOutput::openSink(PcmFormat format)
{
    std::lock_guard lock(mutex_);
    streams_.push_back(Stream{format, {}, false});
    // Streams are never removed, so the index stays valid. The sink shares ownership of the
    // output, which must therefore itself be held by a shared_ptr.
    return std::make_unique<MemorySink>(shared_from_this(), streams_.size() - 1);
}

std::vector<MemoryAudioOutput::Stream> MemoryAudioOutput::streams() const
{
    std::lock_guard lock(mutex_);
    return streams_;
}

std::size_t MemoryAudioOutput::streamCount() const
{
    std::lock_guard lock(mutex_);
    return streams_.size();
}

std::vector<std::int16_t> MemoryAudioOutput::samples(std::size_t index) const
{
    std::lock_guard lock(mutex_);
    return index < streams_.size() ? streams_[index].samples : std::vector<std::int16_t>{};
}

void MemoryAudioOutput::hold(bool held)
{
    std::lock_guard lock(mutex_);
    held_ = held;
    changed_.notify_all();
}

bool MemoryAudioOutput::waitForSamples(std::size_t index, std::size_t count, double timeoutSeconds) const
{
    std::unique_lock lock(mutex_);
    // The condition is tested once more at the timeout, and that result is returned.
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
        [&] { return index < streams_.size() && streams_[index].samples.size() >= count; });
}

std::size_t MemoryAudioOutput::waitingWriters() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

bool MemoryAudioOutput::waitForWaitingWriter(double timeoutSeconds) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(
        lock, std::chrono::duration<double>(timeoutSeconds), [&] { return waiting_ > 0; });
}

} // namespace platform
