#pragma once
// The process-wide voice recorder: 8 kHz mono 16-bit audio from an input
// queue goes to an Encapsulator, which writes the Ogg Speex file on its own
// thread. One delegate hears of levels, the 60-second mark, stops, failures
// and the finished file.
#include "clients/chat/Encapsulator.h"
#include "platform/audio/AudioQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <memory>
#include <optional>
#include <string>

namespace hs {

class RecordingDelegate {
public:
    virtual ~RecordingDelegate() = default;
    // On the writer's thread, once the file of a stopped recording is complete.
    virtual void recordingFinishedWithFileName(const std::string& filePath, double time) = 0;
    virtual void recordingTimeout() = 0;
    virtual void recordingStopped() = 0;
    virtual void recordingFailed(const std::string& failureInfoString) { }
    virtual void levelMeterChanged(float levelMeter) { }
};

// The input queue with its buffers, handing every filled buffer to the writer.
class PcmQueueRecorder {
public:
    PcmQueueRecorder() = default;
    ~PcmQueueRecorder();

    bool StartRecord(std::shared_ptr<Encapsulator> writer);
    void StopRecord();
    static std::uint32_t ComputeRecordBufferSize(const platform::PcmFormat& format, float seconds);

    bool isRunning() const { return running_; }
    std::int64_t packetCount() const { return packetCount_; }
    platform::AudioLevel currentLevel() const;

private:
    void MyInputBufferHandler(
        platform::AudioInputQueue& queue, platform::AudioQueueBuffer* buffer, std::uint32_t packets);

    std::unique_ptr<platform::AudioInputQueue> queue_;
    std::atomic<std::int64_t> packetCount_{0};
    platform::PcmFormat recordFormat_;
    std::atomic<bool> running_{false};
    std::int32_t lastStatus_ = 0;
    std::shared_ptr<Encapsulator> writer_;
};

class RecorderManager : public EncapsulatingDelegate, public std::enable_shared_from_this<RecorderManager> {
public:
    static constexpr const char* kFailureMessage = "程序错误，无法继续录音，请重启程序试试";
    static constexpr double kTimeoutSeconds = 60.0;
    static constexpr double kLevelMeterInterval = 0.1;

    static RecorderManager& sharedManager();

    // Main thread. Ignored while a recording runs.
    void startRecording();
    void stopRecording();
    void cancelRecording();
    // The program ends: a recording under way is cancelled and its file gone
    // once this returns (the writer has finished); nobody hears of it.
    void discardForExit();
    // Seconds from the start to the stop on the run loop's clock; 0 before both.
    double recordedTimeInterval() const;
    bool isRecording() const { return recorder_ && recorder_->isRunning(); }

    void setDelegate(std::weak_ptr<RecordingDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<RecordingDelegate> delegate() const { return delegate_.lock(); }
    std::shared_ptr<Encapsulator> encapsulator() const { return encapsulator_; }
    std::string filename() const { return filename_; }

    void encapsulatingOver() override;

private:
    RecorderManager() = default;
    void stopRecording(bool cancel);
    void setUpSession();
    // The audio session's interruption and route-change events, each given the manager.
    static void RecorderInterruptionListener(RecorderManager& manager, const platform::Notification& n);
    static void RecorderRouteChangeListener(RecorderManager& manager, const platform::Notification& n);
    void updateLevelMeter();
    void timeoutCheck();

    std::shared_ptr<Encapsulator> encapsulator_;
    std::string filename_;
    std::optional<double> dateStartRecording_;
    std::optional<double> dateStopRecording_;
    std::shared_ptr<platform::Timer> timerLevelMeter_;
    std::shared_ptr<platform::Timer> timerTimeout_;
    std::weak_ptr<RecordingDelegate> delegate_;
    std::unique_ptr<PcmQueueRecorder> recorder_;
    platform::ObserverToken interruptionToken_;
    platform::ObserverToken routeChangeToken_;
};

} // namespace hs
