#pragma once
// The process-wide voice player: one voice at a time, Ogg Speex files through
// a Decapsulator and MP3 (or WAV) files through the platform's audio player.
// It tells one delegate whenever a playback stops, and while it plays it
// watches the proximity sensor: at the ear the sound goes to the earpiece,
// away from it to the loudspeaker.
#include "clients/chat/Decapsulator.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace hs {

class PlayingDelegate {
public:
    virtual ~PlayingDelegate() = default;
    // On the main thread.
    virtual void playingStoped() = 0;
    // On the main thread, before playingStoped: the voice could not be played
    // (a file that is missing or holds no decodable voice).
    virtual void playingFailed() { }
};

class PlayerManager : public DecapsulatingDelegate,
                      public platform::AudioPlayerDelegate,
                      public std::enable_shared_from_this<PlayerManager> {
public:
    static PlayerManager& sharedManager();

    // Main thread. A name holding ".spx" plays as an Ogg Speex file, one
    // holding ".mp3" through the audio player; whatever played before stops
    // and its delegate is told.
    void playAudioWithFileName(const std::string& fileName, std::weak_ptr<PlayingDelegate> delegate);
    // Main thread. Stops playback and tells the delegate before returning.
    void stopPlaying();

    void decapsulatingAndPlayingOver(Decapsulator& reader) override;
    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;
    void sensorStateChange(const platform::Notification& notification);
    void startProximityMonitering();
    void stopProximityMonitering();

    std::shared_ptr<Decapsulator> decapsulator() const { return decapsulator_; }
    std::shared_ptr<platform::AudioPlayer> avAudioPlayer() const { return avAudioPlayer_; }
    std::shared_ptr<PlayingDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlayingDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    PlayerManager();
    void tellStopped(const std::weak_ptr<PlayingDelegate>& delegate);
    void tellFailed(const std::weak_ptr<PlayingDelegate>& delegate);
    // Stops both players without telling anyone.
    void stopPlayers();

    std::shared_ptr<Decapsulator> decapsulator_;
    std::shared_ptr<platform::AudioPlayer> avAudioPlayer_;
    std::weak_ptr<PlayingDelegate> delegate_;
    platform::ObserverToken sensorToken_;
};

} // namespace hs
