#include "clients/chat/RecorderManager.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/Log.h"

#include <cmath>

namespace hs {

using platform::AudioSession;

namespace {

const platform::PcmFormat kRecordFormat{8000, 1};
constexpr float kBufferSeconds = 0.5f;
constexpr int kBufferCount = 3;

} // namespace

// ---- the input queue ----

PcmQueueRecorder::~PcmQueueRecorder()
{
    StopRecord();
}

std::uint32_t PcmQueueRecorder::ComputeRecordBufferSize(const platform::PcmFormat& format, float seconds)
{
    auto frames = static_cast<std::uint32_t>(std::ceil(seconds * format.sampleRate));
    return frames * static_cast<std::uint32_t>(format.bytesPerFrame());
}

bool PcmQueueRecorder::StartRecord(std::shared_ptr<Encapsulator> writer)
{
    writer_ = std::move(writer);
    writer_->prepareForEncapsulating();
    recordFormat_ = kRecordFormat;
    queue_ = platform::AudioInputQueue::create(
        recordFormat_,
        [this](platform::AudioInputQueue& queue, platform::AudioQueueBuffer* buffer, std::uint32_t packets) {
            MyInputBufferHandler(queue, buffer, packets);
        },
        &lastStatus_);
    auto fail = [this](const std::string& line) {
        platform::Log::line(line);
        // Back to a clean idle state: no queue, no running flag, and a writer
        // that drops its file instead of waiting for input.
        running_ = false;
        queue_.reset();
        if (writer_) {
            writer_->stopEncapsulating(true);
            writer_.reset();
        }
        return false;
    };
    if (!queue_)
        return fail("StartRecord error:" + std::to_string(lastStatus_) + " when AudioQueueNewInput ");
    packetCount_ = 0;
    recordFormat_ = queue_->format();
    queue_->setLevelMetering(true);
    std::uint32_t bytes = ComputeRecordBufferSize(recordFormat_, kBufferSeconds);
    for (int i = 0; i < kBufferCount; ++i) {
        lastStatus_ = queue_->enqueueBuffer(queue_->allocateBuffer(bytes));
        if (lastStatus_ != platform::kAudioQueueOK)
            platform::Log::line(
                "StartRecord error:" + std::to_string(lastStatus_) + " alloc and enqueue buffer");
    }
    running_ = true;
    lastStatus_ = queue_->start();
    if (lastStatus_ != platform::kAudioQueueOK)
        return fail("StartRecord error:" + std::to_string(lastStatus_));
    return true;
}

void PcmQueueRecorder::StopRecord()
{
    if (queue_) {
        // The queue hands over what it already captured before it ends.
        lastStatus_ = queue_->stop();
        if (lastStatus_ != platform::kAudioQueueOK)
            platform::Log::line("StopRecord error:" + std::to_string(lastStatus_));
        queue_.reset();
    }
    running_ = false;
    if (writer_) {
        writer_->stopEncapsulating(false);
        writer_.reset();
    }
}

platform::AudioLevel PcmQueueRecorder::currentLevel() const
{
    return queue_ ? queue_->currentLevel() : platform::AudioLevel{};
}

void PcmQueueRecorder::MyInputBufferHandler(
    platform::AudioInputQueue& queue, platform::AudioQueueBuffer* buffer, std::uint32_t packets)
{
    if (packets > 0) {
        if (writer_)
            writer_->inputPCMDataFromBuffer(buffer->audioData.data(), buffer->audioDataByteSize);
        packetCount_ += packets;
    }
    if (running_) {
        auto status = queue.enqueueBuffer(buffer);
        if (status != platform::kAudioQueueOK)
            platform::Log::line("MyInputBufferHandler error:" + std::to_string(status));
    }
}

// ---- the manager ----

RecorderManager& RecorderManager::sharedManager()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::shared_ptr<RecorderManager>& manager
        = *new std::shared_ptr<RecorderManager>(new RecorderManager);
    return *manager;
}

void RecorderManager::RecorderInterruptionListener(RecorderManager& manager, const platform::Notification& n)
{
    // An incoming call ends the recording normally: the file is finished and reported.
    if (platform::jsonInt(n.userInfo, AudioSession::kInterruptionStateKey) == AudioSession::kBeginInterruption
        && manager.isRecording())
        manager.stopRecording();
}

void RecorderManager::RecorderRouteChangeListener(RecorderManager& manager, const platform::Notification& n)
{
    // A headset plugged in or out ends it too; a change of category does not.
    if (platform::jsonInt(n.userInfo, AudioSession::kRouteChangeReasonKey) != AudioSession::kRouteChangeCategoryChange
        && manager.isRecording())
        manager.stopRecording();
}

void RecorderManager::setUpSession()
{
    auto& session = AudioSession::sharedInstance();
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<RecorderManager> weak = weak_from_this();
    interruptionToken_ = center.addObserver(
        AudioSession::kInterruptionNotification, [weak](const platform::Notification& n) {
            if (auto self = weak.lock())
                RecorderInterruptionListener(*self, n);
        });
    routeChangeToken_ = center.addObserver(
        AudioSession::kRouteChangeNotification, [weak](const platform::Notification& n) {
            if (auto self = weak.lock())
                RecorderRouteChangeListener(*self, n);
        });
    // The manager's, as long as the process: each setting up replaces them.
    center.keepForGood(interruptionToken_);
    center.keepForGood(routeChangeToken_);
    session.setCategory(AudioSession::Category::PlayAndRecord);
    if (!session.setActive(true))
        platform::Log::line("AudioSessionSetActive (true) failed\n");
}

void RecorderManager::startRecording()
{
    if (isRecording())
        return;
    if (!recorder_) {
        recorder_ = std::make_unique<PcmQueueRecorder>();
        setUpSession();
    }
    // An earlier file still being finished is reported before the next begins.
    if (encapsulator_)
        encapsulator_->waitUntilFinished();
    filename_ = Encapsulator::defaultFileName();
    platform::Log::line("filename:" + filename_);
    if (encapsulator_) {
        encapsulator_->resetWithFileName(filename_);
    } else {
        encapsulator_ = Encapsulator::initWithFileName(filename_);
        encapsulator_->keepForGood();
        encapsulator_->setDelegete(weak_from_this());
    }
    platform::Log::line(
        "audio session category : " + AudioSession::categoryName(AudioSession::sharedInstance().category()));
    if (!recorder_->StartRecord(encapsulator_)) {
        if (auto delegate = delegate_.lock())
            delegate->recordingFailed(kFailureMessage);
        return;
    }
    dateStartRecording_ = platform::RunLoop::main().now();
    dateStopRecording_.reset();
    std::weak_ptr<RecorderManager> weak = weak_from_this();
    timerLevelMeter_ = platform::Timer::scheduled(kLevelMeterInterval, true, [weak] {
        if (auto self = weak.lock())
            self->updateLevelMeter();
    });
    timerTimeout_ = platform::Timer::scheduled(kTimeoutSeconds, false, [weak] {
        if (auto self = weak.lock())
            self->timeoutCheck();
    });
}

void RecorderManager::stopRecording()
{
    stopRecording(false);
}

void RecorderManager::cancelRecording()
{
    stopRecording(true);
}

void RecorderManager::discardForExit()
{
    delegate_.reset();
    if (isRecording())
        cancelRecording();
    if (encapsulator_)
        encapsulator_->waitUntilFinished();
}

void RecorderManager::stopRecording(bool cancel)
{
    if (auto delegate = delegate_.lock())
        delegate->recordingStopped();
    if (cancel && encapsulator_)
        encapsulator_->stopEncapsulating(true);
    if (timerLevelMeter_)
        timerLevelMeter_->invalidate();
    if (timerTimeout_)
        timerTimeout_->invalidate();
    timerLevelMeter_.reset();
    timerTimeout_.reset();
    // The stop time is in place before the writer can report the file.
    dateStopRecording_ = platform::RunLoop::main().now();
    if (recorder_)
        recorder_->StopRecord();
}

double RecorderManager::recordedTimeInterval() const
{
    if (!dateStartRecording_ || !dateStopRecording_)
        return 0;
    return *dateStopRecording_ - *dateStartRecording_;
}

void RecorderManager::encapsulatingOver()
{
    if (auto delegate = delegate_.lock())
        delegate->recordingFinishedWithFileName(filename_, recordedTimeInterval());
}

void RecorderManager::updateLevelMeter()
{
    auto delegate = delegate_.lock();
    if (!delegate || !recorder_)
        return;
    delegate->levelMeterChanged(recorder_->currentLevel().peak);
}

void RecorderManager::timeoutCheck()
{
    if (auto delegate = delegate_.lock())
        delegate->recordingTimeout();
}

} // namespace hs
