// The voice player: end reports per playback, stops, switching between
// playbacks, the proximity sensor's route, and MP3 files.
#include "AudioFixtures.h"

#include "clients/chat/PlayerManager.h"
#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/ProximitySensor.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <thread>

using namespace hs;
using platform::AudioSession;

namespace {

struct Listener : PlayingDelegate {
    int stops = 0;
    void playingStoped() override
    {
        EXPECT_TRUE(platform::RunLoop::main().isMainThread());
        ++stops;
    }
};

class PlayerManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The session and the sensor belong to the process: each case starts from their first state.
        AudioSession::sharedInstance().reset();
        platform::ProximitySensor::shared().reset();
        platform::AudioHardware::setOutput(output);
    }
    void TearDown() override
    {
        output->hold(false);
        manager().setDelegate({});
        manager().stopPlaying();
        platform::ProximitySensor::shared().reset();
        AudioSession::sharedInstance().reset();
        platform::RunLoop::main().discardPending();
        platform::AudioHardware::useDevices();
    }
    static PlayerManager& manager() { return PlayerManager::sharedManager(); }
    static std::string voiceFile(double seconds)
    {
        return audiotest::encodeVoiceFile(audiotest::tone(440, seconds));
    }
    // Lets a late report (there should be none) arrive: the players' work is
    // over and what it posted has run.
    static void settle() { EXPECT_TRUE(MainLoopWait::untilSettled()); }

    std::shared_ptr<platform::MemoryAudioOutput> output = platform::MemoryAudioOutput::make();
    std::shared_ptr<Listener> first = std::make_shared<Listener>();
    std::shared_ptr<Listener> second = std::make_shared<Listener>();
};

TEST_F(PlayerManagerTest, VoiceFileEndsWithOneReportAndTheSensorOff)
{
    manager().playAudioWithFileName(voiceFile(1.0), first);
    const auto reader = manager().decapsulator();
    EXPECT_TRUE(platform::ProximitySensor::shared().isMonitoringEnabled());
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::Playback);
    ASSERT_TRUE(MainLoopWait::until([&] { return first->stops == 1; }));
    // Played out, the reader is let go: the manager lives as long as the process.
    EXPECT_EQ(manager().decapsulator(), nullptr);
    reader->waitUntilDecoded();
    settle();
    EXPECT_EQ(first->stops, 1);
    EXPECT_FALSE(platform::ProximitySensor::shared().isMonitoringEnabled());
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(output->samples(output->streamCount() - 1).size(), 8000u);
}

TEST_F(PlayerManagerTest, StopTellsAtOnceAndNothingFollows)
{
    output->hold(true);
    manager().playAudioWithFileName(voiceFile(2.0), first);
    ASSERT_TRUE(output->waitForWaitingWriter(MainLoopWait::kTimeout));
    auto reader = manager().decapsulator();
    manager().stopPlaying();
    EXPECT_EQ(first->stops, 1);
    output->hold(false);
    reader->waitUntilDecoded();
    settle();
    EXPECT_EQ(first->stops, 1);
    EXPECT_FALSE(platform::ProximitySensor::shared().isMonitoringEnabled());
}

TEST_F(PlayerManagerTest, NewPlaybackStopsThePreviousAndTellsItsDelegateOnce)
{
    output->hold(true);
    manager().playAudioWithFileName(voiceFile(2.0), first);
    ASSERT_TRUE(output->waitForWaitingWriter(MainLoopWait::kTimeout));
    auto earlier = manager().decapsulator();
    manager().playAudioWithFileName(voiceFile(0.5), second);
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(second->stops, 0);
    output->hold(false);
    ASSERT_TRUE(MainLoopWait::until([&] { return second->stops == 1; }));
    earlier->waitUntilDecoded();
    settle();
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(second->stops, 1);
}

// The stop comes right after the voice's end was heard on the audio thread,
// before its report reached the main loop: this thread waits on the output
// alone, so nothing orders the two threads but what the player itself does
// (ThreadSanitizer sees whether the audio thread reads what the stop changes).
TEST_F(PlayerManagerTest, StopRightAfterTheVoiceEndedTellsOnce)
{
    manager().playAudioWithFileName(voiceFile(0.4), first);
    const auto streamSamples
        = [&] { return output->streamCount() ? output->samples(output->streamCount() - 1).size() : 0; };
    // Polled (no main loop runs here), as long as a main-loop wait would wait.
    for (int i = 0; i < MainLoopWait::kTimeout * 100 && streamSamples() < 3200u; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(streamSamples(), 3200u);
    // The end heard: the audio thread lets the output go once it has posted
    // its report, which the main loop has not run yet.
    const auto closed = [&] {
        const auto streams = output->streams();
        return !streams.empty() && streams.back().closed;
    };
    for (int i = 0; i < MainLoopWait::kTimeout * 100 && !closed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(closed());
    manager().stopPlaying();
    EXPECT_EQ(first->stops, 1);
    settle();
    EXPECT_EQ(first->stops, 1);
}

TEST_F(PlayerManagerTest, SameDelegateHearsTheStopBeforeTheNewPlaybackAndItsEnd)
{
    manager().playAudioWithFileName(voiceFile(0.5), first);
    manager().playAudioWithFileName(voiceFile(0.5), first);
    EXPECT_EQ(first->stops, 1);
    ASSERT_TRUE(MainLoopWait::until([&] { return first->stops == 2; }));
    settle();
    EXPECT_EQ(first->stops, 2);
}

TEST_F(PlayerManagerTest, ProximitySensorSwitchesBetweenEarpieceAndLoudspeaker)
{
    output->hold(true);
    manager().playAudioWithFileName(voiceFile(1.0), first);
    auto& session = AudioSession::sharedInstance();
    auto& sensor = platform::ProximitySensor::shared();
    EXPECT_EQ(session.outputRoute(), AudioSession::OutputRoute::Speaker);
    sensor.report(true);
    EXPECT_EQ(session.category(), AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.outputRoute(), AudioSession::OutputRoute::Receiver);
    sensor.report(false);
    EXPECT_EQ(session.category(), AudioSession::Category::Playback);
    EXPECT_EQ(session.outputRoute(), AudioSession::OutputRoute::Speaker);
    manager().stopPlaying();
    EXPECT_FALSE(sensor.isMonitoringEnabled());
    sensor.report(true); // no longer watched
    EXPECT_EQ(session.category(), AudioSession::Category::PlayAndRecord);
}

TEST_F(PlayerManagerTest, NamesAreSortedByWhatTheyHold)
{
    std::string folder = platform::AppPaths::documents();
    // A ".spx" anywhere counts; a missing one ends at once through the reader.
    manager().playAudioWithFileName(folder + "/gone.spx.part", first);
    ASSERT_TRUE(MainLoopWait::until([&] { return first->stops == 1; }));
    EXPECT_EQ(manager().delegate(), first);

    // A missing MP3: the current delegate and the new one are told; the current one stays.
    manager().playAudioWithFileName(folder + "/gone.mp3", second);
    EXPECT_EQ(first->stops, 2);
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(manager().delegate(), first);

    // Anything else: only the current delegate hears.
    manager().playAudioWithFileName(folder + "/note.txt", second);
    EXPECT_EQ(first->stops, 3);
    EXPECT_EQ(second->stops, 1);

    manager().playAudioWithFileName("", second);
    EXPECT_EQ(first->stops, 3);
}

TEST_F(PlayerManagerTest, StopWithNothingPlayingStillTells)
{
    manager().setDelegate(first);
    manager().stopPlaying();
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::Category::PlayAndRecord);
}

TEST_F(PlayerManagerTest, Mp3PlaysThroughTheAudioPlayerAndItsEndIsReported)
{
    std::string path = platform::AppPaths::tmp() + "/notice.mp3";
    auto source = audiotest::tone(440, 1.0, 0.5, 16000);
    SF_INFO info{};
    info.samplerate = 16000;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_short(file, source.data(), static_cast<sf_count_t>(source.size()));
    sf_close(file);

    manager().playAudioWithFileName(path, first);
    ASSERT_NE(manager().avAudioPlayer(), nullptr);
    EXPECT_TRUE(platform::ProximitySensor::shared().isMonitoringEnabled());
    ASSERT_TRUE(MainLoopWait::until([&] { return first->stops == 1; }));
    EXPECT_FALSE(platform::ProximitySensor::shared().isMonitoringEnabled());
    auto streams = output->streams();
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams.back().format.sampleRate, 16000);
    EXPECT_GT(audiotest::bestCorrelation(source, streams.back().samples, 2000), 0.9);
}

} // namespace
