// The platform's audio stand-in: input and output queues, the WAV recorder,
// the file player, the session's routes and the proximity sensor.
#include "AudioFixtures.h"

#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioQueue.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/ProximitySensor.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <mutex>

using namespace platform;

namespace {

// The fixture replaces the process-wide sound devices with a source and an output held in memory,
// so a case appends the samples to be recorded and compares the samples that were played.
// Recording runs from the source through a queue or recorder to a callback or WAV file; playback
// runs from a file through the player to the output. Session, sensor and hardware choice are
// shared by the whole process, hence the resets on both sides of each case. Waits poll with a
// timeout while other threads work. The last test stands apart and checks signal handling in a
// child process.
class AudioPlatformTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The session and the sensor belong to the process: whatever the case
        // before did to them, this one starts from their first state.
        AudioSession::sharedInstance().reset();
        ProximitySensor::shared().reset();
        AudioHardware::setInput(source);
        AudioHardware::setOutput(output);
    }
    void TearDown() override
    {
        AudioSession::sharedInstance().reset();
        ProximitySensor::shared().reset();
        // Work that the case posted but never ran is dropped here, so that it cannot run during
        // the next case's waits.
        RunLoop::main().discardPending();
        AudioHardware::useDevices();
    }

    // GoogleTest builds a new fixture object for each case, so source and output start empty and
    // the first stream a case opens has index 0.
    std::shared_ptr<MemoryAudioSource> source = std::make_shared<MemoryAudioSource>();
    std::shared_ptr<MemoryAudioOutput> output = MemoryAudioOutput::make();
};

TEST_F(AudioPlatformTest, InputQueueDeliversWholeBuffersAndTheRestAtStop)
{
    // Guards got and sizes, which the callback fills while the test thread polls.
    std::mutex mutex;
    std::vector<std::int16_t> got;
    std::vector<std::uint32_t> sizes;
    auto queue = AudioInputQueue::create(
        {8000, 1}, [&](AudioInputQueue& q, AudioQueueBuffer* buffer, std::uint32_t packets) {
            {
                std::lock_guard lock(mutex);
                // The buffer holds bytes. In 16-bit mono one packet is one sample, so the packet
                // count is also the distance to the end.
                const auto* s = reinterpret_cast<const std::int16_t*>(buffer->audioData.data());
                got.insert(got.end(), s, s + packets);
                sizes.push_back(packets);
            }
            // Three buffers serve the whole recording only because each is handed back; the lock
            // is released before the queue is called again.
            q.enqueueBuffer(buffer);
        });
    ASSERT_TRUE(queue);
    // 800 bytes are 400 samples of 16 bits.
    for (int i = 0; i < 3; ++i)
        queue->enqueueBuffer(queue->allocateBuffer(800));
    queue->setLevelMetering(true);
    ASSERT_EQ(queue->start(), kAudioQueueOK);
    auto samples = audiotest::tone(440, 0.13); // 1040 samples: two buffers of 400 and 240 left over
    source->append(samples);
    // The wait ends at 800 samples, not 1040: the last 240 do not fill a buffer and arrive only
    // through stop().
    ASSERT_TRUE(MainLoopWait::until([&] {
        std::lock_guard lock(mutex);
        return got.size() >= 800;
    }));
    queue->stop();
    // got and sizes are read without the lock from here on, which relies on stop() returning only
    // after the last callback.
    EXPECT_EQ(got, samples);
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{400, 400, 240}));
    EXPECT_NEAR(queue->currentLevel().peak, 0.5, 0.01);
}

TEST_F(AudioPlatformTest, NoInputMeansNoQueue)
{
    // A factory that returns a null source stands for a machine without a microphone.
    AudioHardware::setInput([](const PcmFormat&) { return std::shared_ptr<AudioSource>(); });
    std::int32_t status = 0;
    EXPECT_FALSE(AudioInputQueue::create({8000, 1}, {}, &status));
    EXPECT_EQ(status, kAudioQueueErrNoDevice);
}

TEST_F(AudioPlatformTest, WavRecorderWritesEightKilohertzMonoSixteenBit)
{
    std::string path = AppPaths::documents() + "/rec_20150615105927.wav";
    // Speech, then a tenth of a second of a tone at half scale: the recorder's
    // last buffer, so the meter has a known level once everything was taken.
    auto samples = audiotest::speech(1.4);
    // 1.4 s and 0.1 s make 11200 + 800 = 12000 samples, the 1.5 s awaited below.
    const auto tail = audiotest::tone(440, 0.1);
    samples.insert(samples.end(), tail.begin(), tail.end());
    {
        AudioRecorder recorder(path, {8000, 1});
        ASSERT_TRUE(recorder.prepareToRecord());
        recorder.setMeteringEnabled(true);
        ASSERT_TRUE(recorder.record());
        EXPECT_TRUE(recorder.isRecording());
        source->append(samples);
        ASSERT_TRUE(MainLoopWait::until([&] { return recorder.currentTime() >= 1.5; }))
            << "waited for 1.5 s recorded; saw " << recorder.currentTime() << " s";
        // The meters are refreshed before the peak is read. By now the whole input is recorded, so
        // the level belongs to the tone and not to the speech before it.
        recorder.updateMeters();
        EXPECT_NEAR(recorder.peakPower(), AudioLevel::decibels(0.5f), 0.5) << "the level of the tone";
        recorder.stop();
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_DOUBLE_EQ(recorder.currentTime(), 1.5);
    }
    // The recorder is gone by now, so the file is read in its final state. 16-bit PCM loses
    // nothing, which allows an exact comparison of the samples.
    auto audio = readSoundFile(path);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->format, (PcmFormat{8000, 1}));
    EXPECT_EQ(audio->samples, samples);
    EXPECT_EQ(audiotest::readFile(path).substr(0, 4), "RIFF");
}

TEST_F(AudioPlatformTest, WavRecorderWithoutInputDoesNotRecord)
{
    AudioHardware::setInput([](const PcmFormat&) { return std::shared_ptr<AudioSource>(); });
    AudioRecorder recorder(AppPaths::documents() + "/rec_none.wav", {8000, 1});
    // Other cases also call record() without preparing first and succeed, so the refusal here
    // comes from the missing source.
    EXPECT_FALSE(recorder.record());
    EXPECT_FALSE(recorder.isRecording());
}

// Counts the reports instead of setting a flag, so that a second one shows. The fields have no
// lock: the tests count on the report arriving on the thread that waits in MainLoopWait.
struct FinishListener : AudioPlayerDelegate {
    int finished = 0;
    bool ok = false;
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) override
    {
        ++finished;
        ok = successfully;
    }
};

TEST_F(AudioPlatformTest, FilePlayerPlaysAWavToTheEndOnce)
{
    std::string path = AppPaths::documents() + "/clip.wav";
    auto samples = audiotest::tone(440, 0.5);
    {
        AudioRecorder recorder(path, {8000, 1});
        ASSERT_TRUE(recorder.record());
        source->append(samples);
        // Waiting for 0.4 s is enough, since stop() writes what is left; the duration of exactly
        // 0.5 s below confirms it.
        ASSERT_TRUE(MainLoopWait::until([&] { return recorder.currentTime() >= 0.4; }));
        recorder.stop();
    }
    auto listener = std::make_shared<FinishListener>();
    auto player = AudioPlayer::withContentsOfFile(path);
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 0.5);
    player->setDelegate(listener);
    // Full volume leaves the samples unscaled, so the output can be compared with the recording
    // value by value.
    player->setVolume(1.0f);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(MainLoopWait::until([&] { return listener->finished > 0; }));
    EXPECT_TRUE(listener->ok);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(output->samples(0), samples);
    // Gives a mistaken second report time to arrive before the count is checked again.
    EXPECT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(listener->finished, 1);
}

TEST_F(AudioPlatformTest, StoppedFilePlayerReportsNothing)
{
    std::string path = AppPaths::documents() + "/long.wav";
    {
        // No stop() here: leaving the block destroys the recorder, and that alone has to leave a
        // file the player can open.
        AudioRecorder recorder(path, {8000, 1});
        ASSERT_TRUE(recorder.record());
        source->append(audiotest::tone(440, 2.0));
        ASSERT_TRUE(MainLoopWait::until([&] { return recorder.currentTime() >= 1.9; }));
    }
    auto listener = std::make_shared<FinishListener>();
    auto player = AudioPlayer::withContentsOfFile(path);
    ASSERT_TRUE(player);
    player->setDelegate(listener);
    // A held output blocks its writer, so the two seconds cannot play out before stop() is called.
    // The wait below makes sure that playback really has begun.
    output->hold(true);
    player->play();
    ASSERT_TRUE(output->waitForWaitingWriter(MainLoopWait::kTimeout));
    player->stop();
    // The writer is released before settling, so that a late report would have its chance to come
    // through.
    output->hold(false);
    EXPECT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(listener->finished, 0);
}

TEST_F(AudioPlatformTest, FilesThatDoNotDecodeMakeNoPlayer)
{
    std::string folder = AppPaths::documents();
    audiotest::writeFile(folder + "/bad.mp3", std::string(5000, '\x11'));
    // The RIFF and WAVE marks stand where a real file has them, so looking at the signature alone
    // would not reject this one.
    audiotest::writeFile(folder + "/bad.wav", "RIFF....WAVEjunk");
    for (std::string name : {"/bad.mp3", "/bad.wav", "/missing.mp3"}) {
        // A fresh string on each pass, so a message from the previous name cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(AudioPlayer::withContentsOfFile(folder + name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST_F(AudioPlatformTest, SessionRoutesFollowCategoryAndOverride)
{
    auto& session = AudioSession::sharedInstance();
    std::vector<int> reasons;
    auto token = NotificationCenter::defaultCenter().addObserver(
        AudioSession::kRouteChangeNotification, [&](const Notification& n) {
            reasons.push_back(static_cast<int>(jsonInt(n.userInfo, AudioSession::kRouteChangeReasonKey)));
        });

    // The first state has another category, so this call already counts as a change and gives the
    // first 3.
    session.setCategory(AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.outputRoute(), AudioSession::OutputRoute::Receiver);
    session.overrideOutputAudioPort(AudioSession::PortOverride::Speaker);
    EXPECT_EQ(session.outputRoute(), AudioSession::OutputRoute::Speaker);
    session.setCategory(AudioSession::Category::Playback);
    session.setCategory(AudioSession::Category::PlayAndRecord); // the override went with the category change
    EXPECT_EQ(session.outputRoute(), AudioSession::OutputRoute::Receiver);
    session.setCategory(AudioSession::Category::PlayAndRecord); // no change, no event
    session.setInputAvailable(false);
    // In order: category 3, override 4, Playback 3, back to PlayAndRecord 3, nothing for the
    // repeated category, input lost 2. No loop runs before this check, so the observer must be
    // called within the setters.
    EXPECT_EQ(reasons, (std::vector<int>{3, 4, 3, 3, 2}));
    EXPECT_EQ(AudioSession::categoryName(session.category()), "AVAudioSessionCategoryPlayAndRecord");
}

TEST_F(AudioPlatformTest, ProximityIsReportedOnlyWhileMonitored)
{
    auto& sensor = ProximitySensor::shared();
    int changes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        ProximitySensor::kStateDidChangeNotification, [&](const Notification&) { ++changes; });
    sensor.report(true);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(sensor.proximityState());
    sensor.setMonitoringEnabled(true);
    sensor.report(true);
    sensor.report(true);
    EXPECT_TRUE(sensor.proximityState());
    sensor.report(false);
    // The report before monitoring and the repeated true post nothing; the first true and the
    // false make two.
    EXPECT_EQ(changes, 2);
    sensor.report(true);
    // The sensor still says near at this point, so the false below shows that switching monitoring
    // off clears the state.
    sensor.setMonitoringEnabled(false);
    EXPECT_FALSE(sensor.proximityState());
}

} // namespace

namespace {

// Starts the sound devices and ends the process: status 0 when INT and TERM
// are handled as they were before.
[[noreturn]] void startTheDevicesAndTellWhetherIntAndTermStayed()
{
    // The word struct is needed because sigaction names both a type and a function.
    struct sigaction interrupt {}, terminate {};
    ::sigaction(SIGINT, nullptr, &interrupt);
    ::sigaction(SIGTERM, nullptr, &terminate);
    // Called only for its side effect of starting the devices; the answer does not matter.
    AudioHardware::hasPlaybackDevice();
    struct sigaction interruptNow {}, terminateNow {};
    ::sigaction(SIGINT, nullptr, &interruptNow);
    ::sigaction(SIGTERM, nullptr, &terminateNow);
    const bool same
        = interruptNow.sa_handler == interrupt.sa_handler && terminateNow.sa_handler == terminate.sa_handler;
    std::fprintf(stderr, same ? "as they were\n" : "INT or TERM handled otherwise\n");
    // Leaves without running exit handlers or static destructors, so nothing at shutdown can alter
    // the status.
    std::_Exit(same ? 0 : 1);
}

} // namespace

// Starting the sound devices (SDL's audio, which starts SDL's events) leaves how
// the program ends at INT and TERM as it was: SDL takes both for a quit event,
// which nothing but the desktop window reads. Run in a fresh process of its
// own, where nothing has started SDL yet.
TEST(AudioDevicesTest, StartingThemLeavesHowTheProgramEndsAtIntAndTerm)
{
    // In this style GoogleTest starts the test program anew for the child instead of only forking,
    // so devices started by earlier cases are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both must hold: exit status 0 and the message on stderr.
    EXPECT_EXIT(startTheDevicesAndTellWhetherIntAndTermStayed(), testing::ExitedWithCode(0), "as they were");
}
