// Decoding voice files back to sound (Decapsulator) and the raw PCM player
// under it, playing into memory.
#include "AudioFixtures.h"

#include "clients/chat/Decapsulator.h"
#include "clients/chat/RawAudioDataPlayer.h"
#include "clients/chat/SpeexCodec.h"
#include "platform/audio/AudioHardware.h"
#include "platform/foundation/AppPaths.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace hs;

namespace {

// Plays voice files and raw PCM into a memory output, then checks which samples arrive and how
// often the end is reported. The first group encodes a signal, lets Decapsulator decode and play
// it, and compares loosely because the codec is lossy. The second feeds RawAudioDataPlayer
// directly, where samples must match exactly. Reports may come from another thread, so the
// counters are atomic, and holding the output freezes playback at a known point for the stop
// cases.
struct OverCounter : DecapsulatingDelegate {
    std::atomic<int> overs{0};
    void decapsulatingAndPlayingOver(Decapsulator&) override { ++overs; }
};

class VoicePlaybackTest : public testing::Test {
protected:
    void SetUp() override { platform::AudioHardware::setOutput(output); }
    void TearDown() override { platform::AudioHardware::useDevices(); }

    // Plays the file to its end; returns what reached the output.
    std::vector<std::int16_t> playToEnd(
        const std::string& path, std::shared_ptr<Decapsulator>* kept = nullptr)
    {
        auto reader = Decapsulator::initWithFileName(path);
        reader->setDelegate(counter);
        // Streams are numbered as they open, so the count before play() is the index of the one
        // this playback will use.
        std::size_t stream = output->streamCount();
        reader->play();
        reader->waitUntilDecoded();
        // An earlier report would satisfy this at once, so a caller that plays several files sets
        // overs to 0 before each.
        EXPECT_TRUE(MainLoopWait::until([&] { return counter->overs > 0; }));
        if (kept)
            *kept = reader;
        reader.reset();
        return output->samples(stream);
    }

    std::shared_ptr<platform::MemoryAudioOutput> output = platform::MemoryAudioOutput::make();
    std::shared_ptr<OverCounter> counter = std::make_shared<OverCounter>();
};

TEST_F(VoicePlaybackTest, ToneComesBackAsTheSameTone)
{
    auto source = audiotest::tone(440, 2.0);
    auto played = playToEnd(audiotest::encodeVoiceFile(source));
    EXPECT_EQ(played.size(), source.size()); // 100 whole frames, every one played
    int lag = 0;
    // The lag found here lines the two signals up for the noise measure below.
    EXPECT_GT(audiotest::bestCorrelation(source, played, 400, &lag), 0.9);
    EXPECT_GT(audiotest::snrDecibels(source, played, lag), 6.0);
    EXPECT_EQ(counter->overs, 1);
}

TEST_F(VoicePlaybackTest, SpeechComesBackWithItsShape)
{
    auto source = audiotest::speech(6.0); // two audio pages
    auto played = playToEnd(audiotest::encodeVoiceFile(source));
    ASSERT_EQ(played.size(), source.size());
    int lag = 0;
    // The bound is lower than for the tone, as speech keeps its exact waveform less well; its
    // loudness curve must still follow closely.
    EXPECT_GT(audiotest::bestCorrelation(source, played, 400, &lag), 0.6);
    EXPECT_GT(audiotest::envelopeCorrelation(source, played, lag), 0.9);
    EXPECT_EQ(counter->overs, 1);
}

TEST_F(VoicePlaybackTest, DamagedFilesEndCleanlyWithOneReport)
{
    auto source = audiotest::speech(10.0); // three audio pages
    std::string good = audiotest::readFile(audiotest::encodeVoiceFile(source));
    std::string folder = platform::AppPaths::tmp();

    std::string corrupt = good;
    // The mask is not zero, so each of these bytes changes and the page's Ogg checksum no longer
    // fits. The later pages are intact, so some voice must still play.
    for (std::size_t i = 3000; i < 3100; ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a); // inside the first audio page

    // 0.02 s is 160 samples, one frame: enough to get a real Speex header packet.
    std::string header
        = audiotest::readOggPages(audiotest::encodeVoiceFile(audiotest::tone(440, 0.02)))[0].packets[0];
    std::vector<std::string> packets{header, std::string(35, 'c')};
    SpeexCodec codec;
    codec.open(4);
    auto frames = audiotest::tone(300, 0.2);
    for (std::size_t at = 0; at < frames.size(); at += 160)
        packets.push_back(*codec.encode(frames.data() + at, 160));
    // Index 5 lies after two header packets and three voice packets, so good voice stands on both
    // sides. The decoder must skip this one and still play the other ten.
    packets.insert(packets.begin() + 5, std::string(300, '\x7f')); // longer than the decoder's buffer

    struct Case {
        const char* name;
        std::string bytes;
        std::size_t minSamples, maxSamples;
    };
    // Bounds are in samples. A truncated or corrupt file must play at least one frame of 160 and
    // lose at least one; files with no usable voice must play none. The header-only cut is 28 + 80
    // bytes for the first page and 28 + 35 for the second, 171 in all.
    std::vector<Case> cases{
        {"truncated", good.substr(0, good.size() * 2 / 3), 160, source.size() - 160},
        {"corrupt", corrupt, 160, source.size() - 160},
        {"oversized packet", audiotest::makeOgg(packets, false), 10 * 160, 10 * 160},
        {"header only", good.substr(0, 28 + 80 + 28 + 35), 0, 0},
        {"empty", "", 0, 0},
        {"not speex",
            audiotest::makeOgg({std::string(30, 'v'), std::string(50, 'x'), std::string(20, 'y')}, true), 0,
            0},
        {"noise", std::string(9000, '\x33'), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counter->overs = 0;
        std::string path = folder + "/damaged.spx";
        audiotest::writeFile(path, c.bytes);
        std::shared_ptr<Decapsulator> reader;
        auto played = playToEnd(path, &reader);
        EXPECT_GE(played.size(), c.minSamples);
        EXPECT_LE(played.size(), c.maxSamples);
        EXPECT_TRUE(MainLoopWait::untilSettled()); // a second report would have come
        EXPECT_EQ(counter->overs, 1);
        if (std::string(c.name) == "oversized packet") {
            EXPECT_EQ(reader->skippedPackets(), 1);
        }
    }
}

TEST_F(VoicePlaybackTest, MissingFilePlaysNothingAndEndsAtOnce)
{
    auto played = playToEnd(platform::AppPaths::documents() + "/voice/none.spx");
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(counter->overs, 1);
}

TEST_F(VoicePlaybackTest, StoppedPlaybackReportsNothing)
{
    auto reader = Decapsulator::initWithFileName(audiotest::encodeVoiceFile(audiotest::speech(3.0)));
    reader->setDelegate(counter);
    // With the output held, the stop is sure to come in mid-voice. Releasing it earlier could let
    // playback reach its end and report.
    output->hold(true);
    reader->play();
    ASSERT_TRUE(output->waitForWaitingWriter(MainLoopWait::kTimeout));
    reader->stopPlaying();
    output->hold(false);
    reader->waitUntilDecoded();
    EXPECT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(counter->overs, 0);
}

// ---- the raw PCM player ----

class RawPlayerTest : public VoicePlaybackTest {
protected:
    // Listens to this one player only. A test that replaces player must run SetUp again, as the
    // observer is tied to the old object.
    void SetUp() override
    {
        VoicePlaybackTest::SetUp();
        token = platform::NotificationCenter::defaultCenter().addObserver(
            RawAudioDataPlayer::kPlayingOverNotification, [this](const platform::Notification&) { ++overs; },
            player.get());
    }
    // piece is in bytes, and a sample takes two. For 2300 bytes in pieces of 320, seven calls pass
    // 2240 and the last passes 60.
    void input(const std::vector<std::int16_t>& samples, std::size_t piece)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
        for (std::size_t at = 0; at < samples.size() * 2; at += piece)
            player->inputNewDataFromBuffer(
                bytes + at, static_cast<std::int32_t>(std::min(piece, samples.size() * 2 - at)));
    }

    // Waits for the player to close the output stream it opened (the queue's
    // thread closes it as it ends).
    testing::AssertionResult outputCloses(std::size_t stream)
    {
        return MainLoopWait::until([&] {
            auto streams = output->streams();
            return stream < streams.size() && streams[stream].closed;
        });
    }

    std::shared_ptr<RawAudioDataPlayer> player = std::make_shared<RawAudioDataPlayer>();
    std::atomic<int> overs{0};
    platform::ObserverToken token;
};

TEST_F(RawPlayerTest, EndOfInputWithoutDataEndsAtOnce)
{
    player->startPlay();
    player->setIsDataInputOver(true);
    EXPECT_EQ(overs, 1); // reported on this thread, before returning
    EXPECT_TRUE(output->samples(0).empty());
}

TEST_F(RawPlayerTest, RemainderUnderOneBufferIsPlayedToo)
{
    // Under 1000 bytes in all, and 2300 bytes whose last 300 never filled a buffer.
    for (std::size_t bytes : {600u, 2300u}) {
        SCOPED_TRACE(bytes);
        // The new player has to exist before SetUp() subscribes to it. The output stays the same
        // object, so stream numbers go on from the first pass.
        player = std::make_shared<RawAudioDataPlayer>();
        SetUp();
        std::size_t stream = output->streamCount();
        auto samples = audiotest::tone(500, bytes / 2 / 8000.0);
        player->startPlay();
        input(samples, 320);
        // Until this call the player cannot know that a part-filled buffer will get no more data.
        player->setIsDataInputOver(true);
        ASSERT_TRUE(MainLoopWait::until([&] { return overs > 0; }));
        EXPECT_EQ(output->samples(stream), samples);
        EXPECT_TRUE(outputCloses(stream)) << "the output stays open after the voice ended by itself";
        overs = 0;
    }
}

TEST_F(RawPlayerTest, FirstBufferGoesOutWithTheFourthPieceOfThreeHundredTwenty)
{
    output->hold(true);
    player->startPlay();
    auto samples = audiotest::tone(500, 0.5);
    // 640 samples are 1280 bytes in four pieces. Three give 960, short of the 1000-byte buffer,
    // and the fourth fills it: 500 samples go out and 280 bytes stay behind, as the input is never
    // declared over.
    input(std::vector<std::int16_t>(samples.begin(), samples.begin() + 640), 320);
    ASSERT_TRUE(output->waitForWaitingWriter(MainLoopWait::kTimeout));
    output->hold(false);
    ASSERT_TRUE(output->waitForSamples(0, 500, MainLoopWait::kTimeout));
    EXPECT_EQ(output->samples(0), std::vector<std::int16_t>(samples.begin(), samples.begin() + 500));
    player->stopPlay();
}

TEST_F(RawPlayerTest, FastProducerIsPlayedWholeWithOneReport)
{
    auto samples = audiotest::speech(2.0);
    player->startPlay();
    // 16000 samples, or 32 buffers, are handed over without waiting for the output, so the player
    // must queue what it cannot play yet.
    input(samples, 320);
    player->setIsDataInputOver(true);
    ASSERT_TRUE(MainLoopWait::until([&] { return overs > 0; }));
    EXPECT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(output->samples(0), samples);
    // The device is let go as a stop lets it go: it takes no silence after the voice.
    EXPECT_TRUE(outputCloses(0)) << "the output stays open after the voice ended by itself";
}

TEST_F(RawPlayerTest, StopInTheMiddleReportsNothingAfterwards)
{
    output->hold(true);
    player->startPlay();
    input(audiotest::tone(500, 1.0), 320);
    player->setIsDataInputOver(true);
    ASSERT_TRUE(output->waitForWaitingWriter(MainLoopWait::kTimeout));
    player->stopPlay();
    output->hold(false);
    // Data and an end of input that arrive after the stop, as from a producer still running, must
    // be ignored.
    player->inputNewDataFromBuffer(reinterpret_cast<const std::uint8_t*>("abcd"), 4);
    player->setIsDataInputOver(true);
    EXPECT_EQ(overs, 0);
    EXPECT_LT(output->samples(0).size(), 8000u);
}

TEST_F(RawPlayerTest, OutputThatCannotStartEndsAtOnce)
{
    // With no sink to play into, the end is reported inside startPlay(), and the later end of
    // input must not report it again.
    platform::AudioHardware::setOutput(
        [](const platform::PcmFormat&) { return std::unique_ptr<platform::AudioSink>(); });
    player->startPlay();
    EXPECT_EQ(overs, 1);
    player->setIsDataInputOver(true);
    EXPECT_EQ(overs, 1);
}

} // namespace
