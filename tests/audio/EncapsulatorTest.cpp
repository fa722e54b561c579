// The voice file writer: page layout read back with libogg, the header and
// comment packets, the end of a file, cancelling, and unique file names.
#include "AudioFixtures.h"

#include "clients/chat/Encapsulator.h"
#include "clients/chat/SpeexCodec.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/WallClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace hs;
using audiotest::OggPage;

namespace {

// These tests feed PCM to a voice file writer and check the finished Ogg file page by page, then
// try the Speex codec on its own. Most writer cases go through record(), which names a file, sets
// the delegate, prepares, feeds bytes in pieces, stops and waits until the writer has finished.
// Only after that wait are the file and the count of end reports final. The arithmetic throughout
// rests on frames of 160 samples, which are 320 bytes or 20 ms.
struct CountingDelegate : EncapsulatingDelegate {
    // Atomic, so the count holds whichever thread reports the end.
    std::atomic<int> overs{0};
    void encapsulatingOver() override { ++overs; }
};

// Copies the four bytes because the field may not be aligned for a direct read. The caller makes
// sure that at + 4 lies within the string.
std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

class EncapsulatorTest : public testing::Test {
protected:
    // Writes `samples` in pieces of `piece` bytes and stops (or cancels).
    std::string record(
        const std::vector<std::int16_t>& samples, bool cancel = false, std::size_t piece = 8000)
    {
        std::string path = Encapsulator::defaultFileName();
        auto writer = Encapsulator::initWithFileName(path);
        writer->setDelegete(delegate);
        writer->prepareForEncapsulating();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
        std::size_t total = samples.size() * 2;
        // The default piece of 8000 bytes is exactly 25 frames; other sizes make frames straddle
        // two calls. The last piece is cut to what remains.
        for (std::size_t at = 0; at < total; at += piece)
            writer->inputPCMDataFromBuffer(
                bytes + at, static_cast<std::uint32_t>(std::min(piece, total - at)));
        writer->stopEncapsulating(cancel);
        if (cancel)
            writer->stopEncapsulating(false); // as the recorder does: cancel, then stop
        // Without this wait the caller could read a file that is still being written.
        writer->waitUntilFinished();
        return path;
    }

    // Shared by all recordings of one case, so its count adds up over several calls of record().
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

TEST_F(EncapsulatorTest, HeaderAndCommentPagesAreAsVoiceFilesLayThemOut)
{
    auto pages = audiotest::readOggPages(record(audiotest::tone(440, 1.0)));
    ASSERT_GE(pages.size(), 3u);

    const OggPage& header = pages[0];
    EXPECT_TRUE(header.bos);
    EXPECT_EQ(header.sequence, 0);
    EXPECT_EQ(header.granule, 0);
    ASSERT_EQ(header.packets.size(), 1u);
    const std::string& h = header.packets[0];
    ASSERT_EQ(h.size(), 80u);
    EXPECT_EQ(h.substr(0, 8), "Speex   ");
    // The length is given because the text contains zero bytes: 14 characters and 6 zeros fill the
    // 20-byte field.
    EXPECT_EQ(h.substr(8, 20), std::string("speex-1.2beta3\0\0\0\0\0\0", 20));
    // version id, header size, rate, mode, bitstream version, channels, bitrate,
    // frame size, vbr, frames per packet, extra headers, reserved
    std::vector<std::uint32_t> fields{1, 80, 8000, 0, 4, 1, 0xffffffffu, 160, 1, 1, 0, 0, 0};
    // Thirteen fields of four bytes start at 28; the last begins at 76 and ends at 80, the size
    // asserted above. The bitrate 0xffffffff is -1 read as unsigned.
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(le32(h, 28 + 4 * i), fields[i]) << "field at " << 28 + 4 * i;

    const OggPage& comment = pages[1];
    EXPECT_FALSE(comment.bos);
    EXPECT_EQ(comment.sequence, 1);
    EXPECT_EQ(comment.granule, 0);
    ASSERT_EQ(comment.packets.size(), 1u);
    // 0x1b is 27, the length of the text that follows, low byte first. The four zero bytes after
    // the text say that no user comments follow, which gives 4 + 27 + 4 = 35 bytes.
    std::string expected("\x1b\0\0\0", 4);
    expected.append("Encoded with:test by tavro ").append(4, '\0');
    EXPECT_EQ(comment.packets[0], expected);
    EXPECT_EQ(comment.packets[0].size(), 35u);

    // The last page is included: the writer ends its files without the end-of-stream flag.
    for (const auto& page : pages) {
        EXPECT_EQ(page.serial, header.serial);
        EXPECT_FALSE(page.eos);
    }
    EXPECT_LT(header.serial, 8888u);
    EXPECT_EQ(delegate->overs, 1);
}

TEST_F(EncapsulatorTest, AudioPagesHoldTwoHundredFivePacketsAndEndAtTheLastFrame)
{
    // frames recorded -> packets on each audio page
    struct Case {
        int frames;
        std::vector<int> packetsPerPage;
    };
    // The counts sit around the page limit: 205 frames fill one page without an empty one after
    // it, 206 open a second, and 3000 are 14 × 205 + 130.
    std::vector<Case> cases{
        {1, {1}},
        {205, {205}},
        {206, {205, 1}},
        {3000, {205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 130}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        auto pages = audiotest::readOggPages(record(audiotest::speech(c.frames * 0.02)));
        ASSERT_EQ(pages.size(), 2 + c.packetsPerPage.size());
        std::int64_t packets = 0;
        for (std::size_t i = 0; i < c.packetsPerPage.size(); ++i) {
            const auto& page = pages[2 + i];
            EXPECT_EQ(page.sequence, static_cast<long>(2 + i));
            EXPECT_EQ(page.packetsEnded, c.packetsPerPage[i]);
            packets += c.packetsPerPage[i];
            // The granule is the number of samples up to the last packet on the page: 32800 after
            // 205 packets, 32960 after 206.
            EXPECT_EQ(page.granule, 160 * packets);
            for (const auto& packet : page.packets)
                EXPECT_EQ(packet.size(), 20u); // quality 4
        }
        EXPECT_EQ(pages.back().granule, 160 * c.frames);
    }
}

TEST_F(EncapsulatorTest, PartialFramesWaitForMoreAndAreDroppedAtTheEnd)
{
    // 1000 bytes in odd pieces: three whole frames, 40 bytes never encoded.
    auto pages = audiotest::readOggPages(record(audiotest::tone(300, 500.0 / 8000), false, 333));
    // Pieces of 333 bytes split samples as well as frames, so bytes must be carried over: the
    // first piece gives one frame and leaves 13 bytes.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].packetsEnded, 3);
    EXPECT_EQ(pages[2].granule, 480);
}

TEST_F(EncapsulatorTest, StopBeforeAWholeFrameGivesTheTwoHeaderPagesAndStillEnds)
{
    // 100 samples are 200 bytes, short of the 320 that a frame needs.
    auto pages = audiotest::readOggPages(record(audiotest::tone(300, 100.0 / 8000)));
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(delegate->overs, 1);
}

TEST_F(EncapsulatorTest, CancelWritesNoLastPageLeavesNoFileAndReportsNothing)
{
    std::string path = record(audiotest::speech(2.0), true);
    EXPECT_FALSE(platform::FileSystem::exists(path));
    // record() has already waited for the writer, so zero is the final count and not merely an
    // early one.
    EXPECT_EQ(delegate->overs, 0);
}

TEST_F(EncapsulatorTest, AnotherWritersEndIsNotRelayed)
{
    auto other = std::make_shared<CountingDelegate>();
    // This writer is never prepared or fed; it only exists with a delegate of its own while
    // another one finishes.
    auto bystander = Encapsulator::initWithFileName(Encapsulator::defaultFileName());
    bystander->setDelegete(other);
    record(audiotest::tone(440, 0.5));
    EXPECT_EQ(delegate->overs, 1);
    EXPECT_EQ(other->overs, 0);
}

TEST_F(EncapsulatorTest, TwoFilesInOneSecondGetDifferentNames)
{
    // The clock stands still, so both names are asked for in the same second; the file name keeps
    // only the whole seconds.
    platform::WallClock::set(1434337167.4);
    std::string first = record(audiotest::tone(440, 0.2));
    std::string second = Encapsulator::defaultFileName();
    platform::WallClock::clear();
    EXPECT_NE(first, second);
    EXPECT_NE(first.find("/Documents/voice/1434337167.spx"), std::string::npos);
    EXPECT_TRUE(platform::FileSystem::exists(first));
    // The second writer takes its own name and leaves the first file alone.
    auto writer = Encapsulator::initWithFileName(second);
    EXPECT_TRUE(platform::FileSystem::exists(first));
    // Two header pages and at least one audio page: the first recording still has its content.
    EXPECT_GE(audiotest::readOggPages(first).size(), 3u);
}

TEST(SpeexCodecTest, OpensAreCountedAndOutOfRangeQualityDoesNothing)
{
    SpeexCodec codec;
    std::int16_t frame[160]{};
    // Speex qualities run from 0 to 10, so 11 leaves the codec closed and encode() returns
    // nothing.
    codec.open(11);
    EXPECT_FALSE(codec.isOpen());
    EXPECT_FALSE(codec.encode(frame, 160));
    codec.open(4);
    codec.open(4);
    // Two opens and one close leave one open outstanding, so the codec must still work; the second
    // close below ends it.
    codec.close();
    ASSERT_TRUE(codec.isOpen());
    auto packet = codec.encode(frame, 160);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->size(), 20u);
    std::int16_t out[160];
    EXPECT_EQ(codec.decode(reinterpret_cast<const std::uint8_t*>(packet->data()), packet->size(), out), 160);
    codec.close();
    EXPECT_FALSE(codec.isOpen());
    EXPECT_EQ(codec.decode(reinterpret_cast<const std::uint8_t*>(packet->data()), packet->size(), out), 0);
}

TEST(SpeexCodecTest, PacketsOverTheBufferSizeAreRefused)
{
    SpeexCodec codec;
    codec.open(4);
    // One byte over the limit, on an open codec, so the zero comes from the size and not from a
    // closed codec.
    std::string big(SpeexCodec::kMaxPacketBytes + 1, '\x55');
    std::int16_t out[160];
    EXPECT_EQ(codec.decode(reinterpret_cast<const std::uint8_t*>(big.data()), big.size(), out), 0);
}

} // namespace
