#include "clients/chat/PlayerManager.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/ProximitySensor.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace hs {

using platform::AudioSession;

PlayerManager& PlayerManager::sharedManager()
{
    // Never destroyed: screens reach it from their destructors, whenever they go.
    static std::shared_ptr<PlayerManager>& manager = *new std::shared_ptr<PlayerManager>([] {
        std::shared_ptr<PlayerManager> made(new PlayerManager);
        std::weak_ptr<PlayerManager> weak = made;
        made->sensorToken_ = platform::NotificationCenter::defaultCenter().addObserver(
            platform::ProximitySensor::kStateDidChangeNotification, [weak](const platform::Notification& n) {
                if (auto self = weak.lock())
                    self->sensorStateChange(n);
            });
        // As long as the manager: the whole process.
        platform::NotificationCenter::defaultCenter().keepForGood(made->sensorToken_);
        return made;
    }());
    return *manager;
}

PlayerManager::PlayerManager()
{
    auto& session = AudioSession::sharedInstance();
    session.setCategory(AudioSession::Category::Playback);
    session.overrideOutputAudioPort(AudioSession::PortOverride::Speaker);
    session.setActive(true);
}

void PlayerManager::tellStopped(const std::weak_ptr<PlayingDelegate>& delegate)
{
    if (auto listener = delegate.lock())
        listener->playingStoped();
}

void PlayerManager::tellFailed(const std::weak_ptr<PlayingDelegate>& delegate)
{
    if (auto listener = delegate.lock())
        listener->playingFailed();
    tellStopped(delegate);
}

void PlayerManager::stopPlayers()
{
    if (decapsulator_) {
        decapsulator_->stopPlaying();
        // Its decoding thread holds it until it ends (a voice decodes in a
        // moment): joined, the reader and its observation go now, here.
        decapsulator_->waitUntilDecoded();
        decapsulator_.reset();
    }
    if (avAudioPlayer_) {
        avAudioPlayer_->stop();
        avAudioPlayer_.reset();
    }
}

void PlayerManager::playAudioWithFileName(
    const std::string& fileName, std::weak_ptr<PlayingDelegate> delegate)
{
    if (fileName.empty())
        return;
    auto& session = AudioSession::sharedInstance();
    if (fileName.find(".spx") != std::string::npos) {
        session.setActive(true);
        stopPlaying();
        delegate_ = std::move(delegate);
        decapsulator_ = Decapsulator::initWithFileName(fileName);
        decapsulator_->setDelegate(weak_from_this());
        session.setCategory(AudioSession::Category::Playback);
        decapsulator_->play();
        startProximityMonitering();
        return;
    }
    if (fileName.find(".mp3") != std::string::npos) {
        if (!platform::FileSystem::exists(fileName)) {
            platform::Log::line("要播放的文件不存在:" + fileName);
            tellStopped(delegate_);
            tellFailed(delegate);
            return;
        }
        // A voice still playing stops too, so that its end cannot reach the new delegate.
        stopPlayers();
        tellStopped(delegate_);
        delegate_ = std::move(delegate);
        avAudioPlayer_ = platform::AudioPlayer::withContentsOfFile(fileName);
        if (!avAudioPlayer_) {
            tellFailed(delegate_);
            return;
        }
        session.setCategory(AudioSession::Category::Playback);
        session.setActive(true);
        avAudioPlayer_->setDelegate(weak_from_this());
        avAudioPlayer_->play();
        startProximityMonitering();
        return;
    }
    tellStopped(delegate_);
}

void PlayerManager::stopPlaying()
{
    stopProximityMonitering();
    stopPlayers();
    tellStopped(delegate_);
}

void PlayerManager::decapsulatingAndPlayingOver(Decapsulator& reader)
{
    // Heard on an audio thread, which reads nothing of the manager's own (the
    // main thread plays and stops meanwhile); the delegates change views, so the
    // report runs on the main thread, after any play or stop already under way
    // there, and only while this reader is still the one playing: a reader that
    // was stopped has gone or been replaced, and a new one at the same address
    // is not this one.
    platform::RunLoop::main().post([weak = weak_from_this(), ended = reader.weak_from_this()] {
        auto self = weak.lock();
        auto reader = ended.lock();
        if (!self || !reader || self->decapsulator_ != reader)
            return;
        if (reader->undecodable())
            self->tellFailed(self->delegate_);
        else
            self->tellStopped(self->delegate_);
        self->stopProximityMonitering();
        // Played out: the reader, its player and its observation go now, not
        // when the next voice plays (the manager lives as long as the process);
        // a voice the delegates started meanwhile stays. Its decoding thread,
        // which holds it until it ends, is joined first (decoding ended before
        // the voice did), so it goes here, on this thread, and not whenever
        // that thread lets it go.
        if (self->decapsulator_ == reader) {
            reader->waitUntilDecoded();
            self->decapsulator_.reset();
        }
    });
}

void PlayerManager::audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool)
{
    if (avAudioPlayer_.get() != &player)
        return;
    tellStopped(delegate_);
    stopProximityMonitering();
}

void PlayerManager::startProximityMonitering()
{
    platform::ProximitySensor::shared().setMonitoringEnabled(true);
    platform::Log::line("开启距离监听");
}

void PlayerManager::stopProximityMonitering()
{
    AudioSession::sharedInstance().setCategory(AudioSession::Category::PlayAndRecord);
    platform::ProximitySensor::shared().setMonitoringEnabled(false);
    platform::Log::line("关闭距离监听");
}

void PlayerManager::sensorStateChange(const platform::Notification&)
{
    auto& session = AudioSession::sharedInstance();
    if (platform::ProximitySensor::shared().proximityState()) {
        platform::Log::line("Device is close to user");
        session.setCategory(AudioSession::Category::PlayAndRecord);
    } else {
        platform::Log::line("Device is not close to user");
        session.setCategory(AudioSession::Category::Playback);
    }
}

} // namespace hs
