// The voice recorder on the driven clock: what its delegate hears and the file
// it leaves, from audio pushed into the stand-in's input.
#include "AudioFixtures.h"

#include "clients/chat/RecorderManager.h"
#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/WallClock.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace hs;

namespace {

// Drives the shared voice recorder through stop, cancel, interruption, failure and exit, and
// checks what its delegate hears and the Ogg file it writes. A case pushes samples into a memory
// source, moves the main loop's manual clock, ends the recording and waits for the writer before
// it opens the file. The two inputs are independent: the reported length follows the clock, while
// granules count samples at 8000 a second. The recorder, session and hardware hooks outlive a
// case, so SetUp and TearDown put them back.
struct Listener : RecordingDelegate {
    std::mutex mutex;
    std::vector<std::pair<std::string, double>> finished;
    int timeouts = 0, stops = 0;
    std::vector<std::string> failures;
    std::vector<float> levels;

    void recordingFinishedWithFileName(const std::string& path, double time) override
    {
        std::lock_guard lock(mutex);
        finished.emplace_back(path, time);
    }
    void recordingTimeout() override { ++timeouts; }
    void recordingStopped() override { ++stops; }
    void recordingFailed(const std::string& message) override { failures.push_back(message); }
    void levelMeterChanged(float level) override { levels.push_back(level); }
    std::size_t finishedCount()
    {
        std::lock_guard lock(mutex);
        return finished.size();
    }
};

class RecorderManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The session belongs to the process: each case starts from its first state.
        platform::AudioSession::sharedInstance().reset();
        platform::AudioHardware::setInput(source);
        platform::AudioHardware::setOutput(platform::MemoryAudioOutput::make());
        recorder().setDelegate(listener);
        platform::RunLoop::main().useManualClock(true);
    }
    void TearDown() override
    {
        // A case that left early may still be recording. Its writer must end before the delegate,
        // the queued tasks and the manual clock are taken away.
        if (recorder().isRecording())
            recorder().cancelRecording();
        if (auto writer = recorder().encapsulator())
            writer->waitUntilFinished();
        recorder().setDelegate({});
        platform::RunLoop::main().discardPending();
        platform::RunLoop::main().useManualClock(false);
        platform::AudioHardware::useDevices();
    }
    static RecorderManager& recorder() { return RecorderManager::sharedManager(); }
    // The count runs from the start of the case, as the listener never clears its results; a loop
    // passes 1, 2, 3.
    bool waitForFinished(std::size_t count = 1)
    {
        return MainLoopWait::until([&] { return listener->finishedCount() >= count; });
    }

    std::shared_ptr<platform::MemoryAudioSource> source = std::make_shared<platform::MemoryAudioSource>();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(RecorderManagerTest, StopAfterTwoTenthsReportsTwoTenthsAndTheFile)
{
    recorder().startRecording();
    ASSERT_TRUE(recorder().isRecording());
    source->append(audiotest::tone(440, 0.2));
    platform::RunLoop::main().advance(0.2);
    recorder().stopRecording();
    // Read without a wait, so the stop notice has to come from within stopRecording(); the
    // finished file may be reported later.
    EXPECT_EQ(listener->stops, 1);
    ASSERT_TRUE(waitForFinished());
    EXPECT_NEAR(listener->finished[0].second, 0.2, 1e-9);
    EXPECT_EQ(listener->finished[0].first, recorder().filename());
    EXPECT_EQ(listener->levels.size(), 2u); // every tenth of a second
    auto pages = audiotest::readOggPages(listener->finished[0].first);
    // Two header pages and one audio page: 0.2 s is 1600 samples, or 10 packets of 160.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].packetsEnded, 10);
    EXPECT_EQ(pages[2].granule, 1600);
    EXPECT_FALSE(recorder().isRecording());
}

TEST_F(RecorderManagerTest, SixtySecondsGiveTheNoticeOnceAndFifteenAudioPages)
{
    recorder().startRecording();
    source->append(audiotest::speech(60.0));
    // The source is drained in real time, not by the manual clock, so all 60 x 8000 samples must
    // be taken before the clock jumps.
    ASSERT_TRUE(MainLoopWait::until([&] { return source->consumed() == 480000; }));
    platform::RunLoop::main().advance(60.0);
    EXPECT_EQ(listener->timeouts, 1);
    EXPECT_TRUE(recorder().isRecording()); // ending it is the caller's choice
    platform::RunLoop::main().advance(30.0);
    EXPECT_EQ(listener->timeouts, 1);
    // The meter shows the speech once the queue has handed it over.
    EXPECT_TRUE(MainLoopWait::until([&] {
        // Levels come with clock ticks, so each poll moves the clock; otherwise the wait would
        // keep seeing the same last value.
        platform::RunLoop::main().advance(0.1);
        return listener->levels.back() > 0.05f;
    }));
    recorder().stopRecording();
    ASSERT_TRUE(waitForFinished());
    // Clock time, 60 + 30 s plus 0.1 for each poll above, though only 60 s of audio was pushed.
    EXPECT_GE(listener->finished[0].second, 90.0);
    auto pages = audiotest::readOggPages(listener->finished[0].first);
    // 60 s is 3000 packets. A full page holds 205 (205 x 160 = 32800), so 14 full pages carry 2870
    // and the fifteenth the last 130; two header pages make 17.
    ASSERT_EQ(pages.size(), 17u);
    EXPECT_EQ(pages[2].granule, 32800);
    EXPECT_EQ(pages[16].packetsEnded, 130);
    EXPECT_EQ(pages[16].granule, 480000);
}

TEST_F(RecorderManagerTest, CancelReportsNothingAndLeavesNoFile)
{
    recorder().startRecording();
    source->append(audiotest::speech(1.0));
    platform::RunLoop::main().advance(1.0);
    recorder().cancelRecording();
    recorder().cancelRecording(); // the finger dragged out, then lifted
    // The stop notice comes with each cancel, even the second, which finds nothing recording.
    EXPECT_EQ(listener->stops, 2);
    // The writer and the main loop must both come to rest first, or a late report could slip past
    // the checks.
    recorder().encapsulator()->waitUntilFinished();
    EXPECT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(listener->finishedCount(), 0u);
    EXPECT_FALSE(platform::FileSystem::exists(recorder().filename()));
}

TEST_F(RecorderManagerTest, InterruptionAndHeadsetEndTheRecordingNormally)
{
    struct Case {
        const char* name;
        std::function<void()> event;
    };
    auto& session = platform::AudioSession::sharedInstance();
    std::vector<Case> cases{
        {"phone call", [&] { session.beginInterruption(); }},
        {"headset out",
            [&] { session.changeRoute(platform::AudioSession::kRouteChangeOldDeviceUnavailable); }},
        {"headset in", [&] { session.changeRoute(platform::AudioSession::kRouteChangeNewDeviceAvailable); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        recorder().startRecording();
        source->append(audiotest::tone(440, 0.5));
        platform::RunLoop::main().advance(0.5);
        session.changeRoute(platform::AudioSession::kRouteChangeCategoryChange); // not a reason to stop
        session.endInterruption();
        EXPECT_TRUE(recorder().isRecording());
        // Nothing runs between the event and the check, so the recorder must stop while the event
        // is being delivered.
        cases[i].event();
        EXPECT_FALSE(recorder().isRecording());
        ASSERT_TRUE(waitForFinished(i + 1));
        EXPECT_EQ(audiotest::readOggPages(listener->finished[i].first).back().granule, 4000);
    }
}

TEST_F(RecorderManagerTest, FailedStartReportsAndLeavesTheRecorderUsable)
{
    // An input factory that yields null makes startRecording() fail without a device.
    platform::AudioHardware::setInput(
        [](const platform::PcmFormat&) { return std::shared_ptr<platform::AudioSource>(); });
    recorder().startRecording();
    ASSERT_EQ(listener->failures.size(), 1u);
    EXPECT_EQ(listener->failures[0], "程序错误，无法继续录音，请重启程序试试");
    EXPECT_FALSE(recorder().isRecording());
    // A timer left over from the failed start would go on ticking for a recording that does not
    // exist.
    EXPECT_EQ(platform::RunLoop::main().timerCount(), 0u);
    recorder().encapsulator()->waitUntilFinished();
    EXPECT_FALSE(platform::FileSystem::exists(recorder().filename()));

    platform::AudioHardware::setInput(source);
    recorder().startRecording();
    ASSERT_TRUE(recorder().isRecording());
    source->append(audiotest::tone(440, 0.4));
    platform::RunLoop::main().advance(0.4);
    recorder().stopRecording();
    ASSERT_TRUE(waitForFinished());
    EXPECT_EQ(audiotest::readOggPages(listener->finished[0].first).back().granule, 3200);
}

TEST_F(RecorderManagerTest, TwoRecordingsInOneSecondKeepBothFiles)
{
    // Both starts fall in the same second, so a name built from whole seconds alone would collide.
    platform::WallClock::set(1434337200.2);
    for (int i = 0; i < 2; ++i) {
        recorder().startRecording();
        source->append(audiotest::tone(440, 0.3));
        // Stopped with no clock advance: the 0.3 s pushed just before must still be written, 2400
        // samples to each file.
        recorder().stopRecording();
        ASSERT_TRUE(waitForFinished(i + 1));
    }
    platform::WallClock::clear();
    EXPECT_NE(listener->finished[0].first, listener->finished[1].first);
    for (const auto& [path, time] : listener->finished)
        EXPECT_EQ(audiotest::readOggPages(path).back().granule, 2400) << path;
}

TEST_F(RecorderManagerTest, TheProgramsEndThrowsAwayARecordingUnderWay)
{
    recorder().startRecording();
    source->append(audiotest::speech(1.0));
    platform::RunLoop::main().advance(1.0);
    ASSERT_TRUE(recorder().isRecording());
    const std::string file = recorder().filename();
    recorder().discardForExit();
    // Gone once it returns, and nobody is told of a file.
    EXPECT_FALSE(recorder().isRecording());
    EXPECT_FALSE(platform::FileSystem::exists(file));
    // Runs whatever the discard left queued, so that a late report would be counted.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->finishedCount(), 0u);
}

TEST_F(RecorderManagerTest, WithoutDelegateTheFileIsStillWritten)
{
    recorder().setDelegate({});
    recorder().startRecording();
    source->append(audiotest::tone(440, 0.2));
    recorder().stopRecording();
    // With no delegate there is no report to wait for, so the test waits on the writer itself.
    recorder().encapsulator()->waitUntilFinished();
    EXPECT_EQ(audiotest::readOggPages(recorder().filename()).back().granule, 1600);
}

} // namespace
