// Still pictures whose headers declare more pixels than the budget: each is a
// few hundred bytes written here (a small picture with its declared size
// changed), refused from its header before anything is allocated for it.
#include "platform/ui/AnimatedImage.h"
#include "platform/ui/Image.h"
#include "support/HostilePictures.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

using namespace platform;
using namespace testsupport;

namespace {

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PictureBudget, PicturesDeclaringMoreThanTheBudgetAreRefusedBeforeDecoding)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Image::Refusal refusal;
    };
    const Case cases[] = {
        {"a JPEG of 65,500 × 65,500", jpegDeclaring(65500, 65500), Image::Refusal::OverBudget},
        {"a JPEG of 20,000 × 20,000", jpegDeclaring(20000, 20000), Image::Refusal::OverBudget},
        {"a JPEG one row over the budget", jpegDeclaring(4096, 4097), Image::Refusal::OverBudget},
        {"a PNG of 20,000 × 20,000", pngDeclaring(20000, 20000), Image::Refusal::OverBudget},
        {"a PNG of 1,000,000 × 1,000,000", pngDeclaring(1000000, 1000000), Image::Refusal::OverBudget},
        {"a PNG as wide as libpng allows", pngDeclaring(1000000, 20), Image::Refusal::OverBudget},
        {"a GIF of 65,535 × 65,535", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x3B},
            Image::Refusal::OverBudget},
        {"a PNG of the whole budget, its data too short", pngDeclaring(4096, 4096), Image::Refusal::Damaged},
        {"the small PNG", smallPicture(true), Image::Refusal::None},
        {"the small JPEG", smallPicture(false), Image::Refusal::None},
        {"no picture", {'h', 'e', 'l', 'l', 'o'}, Image::Refusal::NotAPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.bytes.size(), 1000u) << "the hostile inputs stay tiny";
        Image::Refusal refusal = Image::Refusal::None;
        auto image = Image::fromData(c.bytes, 1, refusal);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(image != nullptr, c.refusal == Image::Refusal::None);
    }
}

TEST(PictureBudget, RefusingAHugePictureTakesNoMemoryForItsPixels)
{
    // The process's peak can only rise: refusing the two pictures that used to
    // take 3 GB and 1.5 GB leaves it under one budget of pixels above where it was.
    const long before = peakResidentKilobytes();
    EXPECT_EQ(Image::fromData(jpegDeclaring(20000, 20000)), nullptr);
    EXPECT_EQ(Image::fromData(pngDeclaring(20000, 20000)), nullptr);
    EXPECT_EQ(Image::fromData(jpegDeclaring(65500, 65500)), nullptr);
    const long grownKilobytes = peakResidentKilobytes() - before;
    EXPECT_LT(grownKilobytes, Image::kMaxPixels * 4 / 1024) << "the peak grew by " << grownKilobytes << " kB";
}

TEST(PictureBudget, ProgressiveJpegsAreHeldToTheBudgetToo)
{
    auto bytes = jpegDeclaring(30000, 30000);
    // The same picture marked progressive: libjpeg would keep every coefficient.
    for (size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 1] = 0xC2;
            break;
        }
    Image::Refusal refusal = Image::Refusal::None;
    EXPECT_EQ(Image::fromData(bytes, 1, refusal), nullptr);
    EXPECT_EQ(refusal, Image::Refusal::OverBudget);
}

} // namespace

namespace {

TEST(PictureBudget, DecodingDoesNoMoreWorkThanThePixelsNeed)
{
    // A progressive 4096 × 4096 JPEG of 10,000 scans without data (100 KB): each
    // scan a pass over the whole picture, refused after the scans allowed.
    const auto scans = jpegOfEmptyScans(4096, 4096, 10000);
    EXPECT_LT(scans.size(), 110u * 1024);
    Image::Refusal refusal = Image::Refusal::None;
    EXPECT_EQ(Image::fromData(scans, 1, refusal), nullptr);
    EXPECT_EQ(refusal, Image::Refusal::OverWork);
    EXPECT_EQ(Image::lastDecodeWork().scans, Image::kMaxJpegScans + 1);
    // As many scans as allowed still make a picture.
    const auto allowed = Image::fromData(jpegOfEmptyScans(64, 32, Image::kMaxJpegScans), 1, refusal);
    ASSERT_NE(allowed, nullptr);
    EXPECT_EQ(allowed->pixelWidth(), 64);

    // A 1 × 1 PNG whose image data inflates to 64 MB past its pixel: the picture,
    // read no further than its first piece.
    const auto inflating = flatPng(1, 1, 64u << 20);
    const auto dot = Image::fromData(inflating, 1, refusal);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->rgba(), (std::vector<std::uint8_t>{0, 0, 0, 255}));
    EXPECT_LT(Image::lastDecodeWork().bytesRead, inflating.size() / 4);

    // Compressed text chunks (8 MB each inflated) are skipped, not inflated: the
    // picture comes whole.
    const auto texts = Image::fromData(flatPng(16, 8, 0, 8, 8u << 20), 1, refusal);
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->pixelWidth(), 16);
    EXPECT_EQ(texts->rgba().size(), 16u * 8 * 4);
}

// A picture of the whole budget is decoded by its rows, each produced once;
// only the far time backstop, which no valid picture meets, refuses it for a
// reason of the moment (the same bytes decode later), unlike what the bytes are.
TEST(PictureBudget, OnlyTheTimeBackstopRefusesAValidPictureAndOnlyForNow)
{
    const auto whole = flatPng(4096, 4096);
    Image::Refusal refusal = Image::Refusal::None;
    const auto image = Image::fromData(whole, 1, refusal);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Image::lastDecodeWork().bytesProduced, std::size_t(Image::kMaxPixels) * 4);

    Image::setDecodeBackstopForTests(0);
    EXPECT_EQ(Image::fromData(whole, 1, refusal), nullptr);
    EXPECT_EQ(refusal, Image::Refusal::TookTooLong);
    EXPECT_EQ(Image::fromData(smallPicture(false), 1, refusal), nullptr);
    EXPECT_EQ(refusal, Image::Refusal::TookTooLong);
    Image::setDecodeBackstopForTests(-1);
    EXPECT_NE(Image::fromData(whole, 1, refusal), nullptr);

    EXPECT_FALSE(Image::refusesTheBytes(Image::Refusal::TookTooLong));
    EXPECT_FALSE(Image::refusesTheBytes(Image::Refusal::NoMemory));
    for (auto lasting : {Image::Refusal::NotAPicture, Image::Refusal::Damaged, Image::Refusal::OverBudget,
             Image::Refusal::OverWork})
        EXPECT_TRUE(Image::refusesTheBytes(lasting));
}

TEST(PictureBudget, PicturesDecodedInTheBackgroundArriveOnTheMainLoop)
{
    const auto mainThread = std::this_thread::get_id();
    std::optional<Image::Refusal> refused;
    ImagePtr decoded;
    Image::decodeInBackground(jpegOfEmptyScans(4096, 4096, 10000), [&](ImagePtr, Image::Refusal refusal) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        refused = refusal;
    });
    Image::decodeInBackground(smallPicture(true), [&](ImagePtr image, Image::Refusal) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        decoded = image;
    });
    ASSERT_TRUE(MainLoopWait::until([&] { return refused && decoded; }));
    EXPECT_EQ(*refused, Image::Refusal::OverWork);
    EXPECT_EQ(decoded->pixelWidth(), 8);
}

// The size a header declares is read without decoding (a page sets pictures'
// memory aside by it): what the decoders make of the same bytes, whatever
// segments or chunks come before the frame header; nothing for what is no
// picture or is cut before its size.
TEST(PictureBudget, TheDeclaredSizeIsTheDecodedOne)
{
    auto cut = smallPicture(false);
    cut.resize(20);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        long long pixels;
    };
    const Case cases[] = {
        {"the small PNG", smallPicture(true), 64},
        {"the small JPEG", smallPicture(false), 64},
        {"a progressive JPEG, its frame header after a table", jpegOfEmptyScans(64, 32, 3), 64 * 32},
        {"a PNG after text chunks", flatPng(16, 8, 0, 3, 1024), 16 * 8},
        {"a JPEG of 65,500 × 65,500", jpegDeclaring(65500, 65500), 65500LL * 65500},
        {"a PNG of 1,000,000 × 1,000,000", pngDeclaring(1000000, 1000000), 1000000LL * 1000000},
        {"a GIF of 300 × 200", {'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0xC8, 0x00, 0, 0, 0, 0x3B}, 300 * 200},
        {"a JPEG cut before its frame header", cut, -1},
        {"no picture", {'h', 'e', 'l', 'l', 'o'}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Image::declaredPixels(c.bytes), c.pixels);
        if (auto image = Image::fromData(c.bytes)) {
            EXPECT_EQ(static_cast<long long>(image->pixelWidth()) * image->pixelHeight(), c.pixels);
        }
    }
}

} // namespace
