#include "clients/chat/RawAudioDataPlayer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WorkInFlight.h"

#include <algorithm>
#include <cstring>

namespace hs {

namespace {

const platform::PcmFormat kFormat{8000, 1};

} // namespace

RawAudioDataPlayer::~RawAudioDataPlayer()
{
    stopPlay();
}

void RawAudioDataPlayer::initAudio()
{
    audioQueue_ = platform::AudioOutputQueue::create(
        kFormat, [weak = weak_from_this()](platform::AudioQueueBuffer* buffer) {
            if (auto self = weak.lock())
                self->outputCallback(buffer);
        });
    for (int i = 0; i < kBufferCount; ++i) {
        audioQueueBuffers_[i] = audioQueue_->allocateBuffer(kBufferBytes);
        platform::Log::line("AudioQueueAllocateBuffer i = " + std::to_string(i) + ",result = 0");
    }
}

void RawAudioDataPlayer::prepare()
{
    std::lock_guard lock(synlock_);
    isDataInputOver_ = false;
    readedBytes_ = 0;
    emptyAudioQueueBufferIndexs_.clear();
}

void RawAudioDataPlayer::startPlay()
{
    {
        std::lock_guard lock(synlock_);
        if (finished_ || audioQueue_)
            return;
    }
    initAudio();
    prepare();
    {
        std::lock_guard lock(synlock_);
        playing_ = platform::WorkInFlight::token("voice playing");
    }
    if (audioQueue_->start() != platform::kAudioQueueOK) {
        std::lock_guard lock(synlock_);
        finished_ = true;
        postPlayingOver();
        return;
    }
    std::unique_ptr<platform::AudioOutputQueue> played;
    {
        std::lock_guard lock(synlock_);
        // With no data yet every buffer starts idle.
        for (auto* buffer : audioQueueBuffers_)
            putEmptyBuffer(buffer);
        played = fillIdleBuffersLocked();
    }
    closeOutput(std::move(played));
}

void RawAudioDataPlayer::stopPlay()
{
    std::unique_ptr<platform::AudioOutputQueue> queue;
    {
        std::lock_guard lock(synlock_);
        finished_ = true;
        queue = std::move(audioQueue_);
        playing_.reset();
    }
    // Outside the lock: the queue's callback may be waiting for it.
    closeOutput(std::move(queue));
}

void RawAudioDataPlayer::inputNewDataFromBuffer(const std::uint8_t* bytes, std::int32_t size)
{
    if (size <= 0)
        return;
    std::unique_ptr<platform::AudioOutputQueue> played;
    {
        std::lock_guard lock(synlock_);
        if (finished_)
            return;
        mPcmData_.insert(mPcmData_.end(), bytes, bytes + size);
        played = fillIdleBuffersLocked();
    }
    closeOutput(std::move(played));
}

void RawAudioDataPlayer::setIsDataInputOver(bool over)
{
    std::unique_ptr<platform::AudioOutputQueue> played;
    {
        std::lock_guard lock(synlock_);
        if (finished_)
            return;
        isDataInputOver_ = over;
        // Nothing queued and nothing left ends playback now; a remainder under
        // one buffer's fill is played too, and its return ends playback.
        if (over)
            played = fillIdleBuffersLocked();
    }
    closeOutput(std::move(played));
}

bool RawAudioDataPlayer::isDataInputOver() const
{
    std::lock_guard lock(synlock_);
    return isDataInputOver_;
}

void RawAudioDataPlayer::outputCallback(platform::AudioQueueBuffer* buffer)
{
    std::unique_ptr<platform::AudioOutputQueue> played;
    {
        std::lock_guard lock(synlock_);
        if (finished_)
            return;
        putEmptyBuffer(buffer);
        played = fillIdleBuffersLocked();
    }
    // On the queue's own thread: stopping only tells it to end, and the
    // output closes as it does.
    closeOutput(std::move(played));
}

std::unique_ptr<platform::AudioOutputQueue> RawAudioDataPlayer::fillIdleBuffersLocked()
{
    if (finished_ || !audioQueue_)
        return nullptr;
    while (!emptyAudioQueueBufferIndexs_.empty()) {
        std::size_t available = mPcmData_.size() - readedBytes_;
        if (available < kFillBytes && !isDataInputOver_)
            return nullptr;
        if (available == 0) {
            if (emptyAudioQueueBufferIndexs_.size() < kBufferCount || overPosted_)
                return nullptr;
            // Everything was played: the output closes as after a stop, so the
            // device takes no silence after the voice.
            platform::Log::line("audio queue play over");
            finished_ = true;
            postPlayingOver();
            return std::move(audioQueue_);
        }
        auto* buffer = audioQueueBuffers_[emptyAudioQueueBufferIndexs_.front()];
        removeEmptyBuffer(buffer);
        std::size_t n = std::min(available, kFillBytes);
        std::memcpy(buffer->audioData.data(), mPcmData_.data() + readedBytes_, n);
        buffer->audioDataByteSize = static_cast<std::uint32_t>(n);
        readedBytes_ += n;
        audioQueue_->enqueueBuffer(buffer);
    }
    return nullptr;
}

void RawAudioDataPlayer::closeOutput(std::unique_ptr<platform::AudioOutputQueue> queue)
{
    if (queue)
        queue->stop();
}

void RawAudioDataPlayer::putEmptyBuffer(platform::AudioQueueBuffer* buffer)
{
    int index = checkUsedQueueBuffer(buffer);
    if (std::find(emptyAudioQueueBufferIndexs_.begin(), emptyAudioQueueBufferIndexs_.end(), index)
        == emptyAudioQueueBufferIndexs_.end())
        emptyAudioQueueBufferIndexs_.push_back(index);
}

void RawAudioDataPlayer::removeEmptyBuffer(platform::AudioQueueBuffer* buffer)
{
    auto it = std::find(emptyAudioQueueBufferIndexs_.begin(), emptyAudioQueueBufferIndexs_.end(),
        checkUsedQueueBuffer(buffer));
    if (it != emptyAudioQueueBufferIndexs_.end())
        emptyAudioQueueBufferIndexs_.erase(it);
}

int RawAudioDataPlayer::checkUsedQueueBuffer(platform::AudioQueueBuffer* buffer) const
{
    for (int i = 0; i < kBufferCount; ++i) {
        if (audioQueueBuffers_[i] == buffer)
            return i;
    }
    return 0;
}

void RawAudioDataPlayer::postPlayingOver()
{
    // Posted with the lock held, so a stop can never slip in between the end
    // being seen and being reported: one report per playback, none after a stop.
    overPosted_ = true;
    platform::NotificationCenter::defaultCenter().post(kPlayingOverNotification, {}, nullptr, this);
    playing_.reset();
}

} // namespace hs
