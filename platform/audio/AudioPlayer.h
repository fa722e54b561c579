#pragma once
// Plays a sound file: MP3 through libmpg123, WAV and the other formats
// libsndfile reads through libsndfile. The file is decoded whole when the
// player is made (a file that does not decode makes no player); playback runs
// on the player's own thread into the output of AudioHardware, and the end is
// reported to the delegate on the main thread. A playing player keeps itself
// alive until it ends or is stopped.
#include "platform/audio/PcmFormat.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) { }
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Nothing when the file is missing or does not decode; `error` says why.
    static std::shared_ptr<AudioPlayer> withContentsOfFile(
        const std::string& path, std::string* error = nullptr);
    ~AudioPlayer();

    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool prepareToPlay() { return true; }
    bool play();
    // Stops at once; the delegate is not told.
    void stop();
    bool isPlaying() const { return playing_; }
    void setVolume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }
    double duration() const;
    const PcmFormat& format() const { return format_; }
    const std::string& path() const { return path_; }

    AudioPlayer(std::string path, PcmFormat format, std::vector<std::int16_t> samples);

private:
    void run(std::uint64_t generation, const std::shared_ptr<void>& inFlight);

    std::string path_;
    PcmFormat format_;
    std::vector<std::int16_t> samples_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> playing_{false};
    std::atomic<bool> stopping_{false};
    std::uint64_t generation_ = 0;
    std::shared_ptr<AudioPlayer> self_;
    std::thread thread_;
};

// Decodes an MP3 file whole with libmpg123; nothing when it does not decode.
bool decodeMp3(
    const std::string& path, PcmFormat& format, std::vector<std::int16_t>& samples, std::string* error);

} // namespace platform
