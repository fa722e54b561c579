#pragma once
// Records the input of AudioHardware into a linear-PCM WAV file through
// libsndfile (16-bit samples at the settings' rate and channels), with a
// level meter. Recording runs on an input queue's thread.
#include "platform/audio/AudioQueue.h"

#include <memory>
#include <mutex>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace platform {

struct SndfileLibrary;

class AudioRecorder {
public:
    AudioRecorder(std::string path, PcmFormat format);
    ~AudioRecorder();

    // Opens the file; false when it cannot be written (or libsndfile is missing,
    // which the log names).
    bool prepareToRecord();
    // Starts taking the input; false when there is none.
    bool record();
    // Ends the recording and closes the file.
    void stop();
    bool isRecording() const;

    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    bool isMeteringEnabled() const { return metering_; }
    // Takes the level of the latest audio for the two readers below.
    void updateMeters();
    float averagePower(int channel = 0) const { return AudioLevel::decibels(level_.average); }
    float peakPower(int channel = 0) const { return AudioLevel::decibels(level_.peak); }
    // Seconds of audio written so far.
    double currentTime() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    PcmFormat format_;
    bool metering_ = false;
    AudioLevel level_;
    std::unique_ptr<AudioInputQueue> queue_;
    mutable std::mutex mutex_;
    const SndfileLibrary* sndfile_ = nullptr; // set while file_ is open
    SNDFILE* file_ = nullptr;
    std::uint64_t frames_ = 0;
};

} // namespace platform
