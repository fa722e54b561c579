/*
 * Writes captured audio to a WAV file as an input queue delivers it. record() opens the file
 * through prepareToRecord(), creates the queue, gives it three buffers and starts it; the queue's
 * callback then writes each filled buffer and hands it back. The mutex guards the file handle and
 * frame count, which the callback shares with the other methods.
 */
#include "platform/audio/AudioRecorder.h"

#include "platform/audio/SndfileLibrary.h"
#include "platform/foundation/Log.h"

namespace platform {

AudioRecorder::AudioRecorder(std::string path, PcmFormat format) : path_(std::move(path)), format_(format) { }

AudioRecorder::~AudioRecorder()
{
    stop();
}

bool AudioRecorder::prepareToRecord()
{
    std::lock_guard lock(mutex_);
    // An open file is kept along with its frame count, so preparing early and then calling
    // record() doesn't start it over.
    if (file_)
        return true;
    std::string missing;
    const SndfileLibrary* sndfile = SndfileLibrary::load(missing);
    if (!sndfile) {
        Log::line("cannot record " + path_ + ": " + missing);
        return false;
    }
    SF_INFO info{};
    info.samplerate = format_.sampleRate;
    info.channels = format_.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sndfile->openFile(path_.c_str(), SFM_WRITE, &info);
    sndfile_ = file_ ? sndfile : nullptr;
    frames_ = 0;
    return file_ != nullptr;
}

bool AudioRecorder::record()
{
    if (queue_)
        return true;
    if (!prepareToRecord())
        return false;
    queue_ = AudioInputQueue::create(
        format_, [this](AudioInputQueue& queue, AudioQueueBuffer* buffer, std::uint32_t frames) {
            {
                std::lock_guard lock(mutex_);
                if (file_) {
                    sndfile_->writefShort(
                        file_, reinterpret_cast<const short*>(buffer->audioData.data()), frames);
                    frames_ += frames;
                }
            }
            // Handed back outside the lock; a buffer not returned here could not be filled again.
            queue.enqueueBuffer(buffer);
        });
    if (!queue_)
        return false;
    queue_->setLevelMetering(true);
    // Buffers of a tenth of a second keep the meter lively.
    auto bytes = static_cast<std::uint32_t>(format_.sampleRate / 10 * format_.bytesPerFrame());
    // At 8000 Hz mono a buffer is 800 frames of 2 bytes, 1600 bytes.
    for (int i = 0; i < 3; ++i)
        queue_->enqueueBuffer(queue_->allocateBuffer(bytes));
    if (queue_->start() != kAudioQueueOK) {
        queue_.reset();
        return false;
    }
    return true;
}

void AudioRecorder::stop()
{
    // The queue is stopped before the mutex is taken, because its callback needs the same mutex to
    // finish a write.
    if (queue_) {
        queue_->stop();
        queue_.reset();
    }
    std::lock_guard lock(mutex_);
    if (file_) {
        sndfile_->closeFile(file_);
        file_ = nullptr;
        sndfile_ = nullptr;
    }
}

bool AudioRecorder::isRecording() const
{
    return queue_ && queue_->isRunning();
}

void AudioRecorder::updateMeters()
{
    level_ = metering_ && queue_ ? queue_->currentLevel() : AudioLevel{};
}

double AudioRecorder::currentTime() const
{
    std::lock_guard lock(mutex_);
    return static_cast<double>(frames_) / format_.sampleRate;
}

} // namespace platform
