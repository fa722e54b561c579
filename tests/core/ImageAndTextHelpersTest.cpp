/*
 * Checks image decoding and rotation on tiny bitmaps whose pixels can be followed by hand, and
 * font attributes on a text with characters of different widths. The image tests share a 3 x 2
 * picture with one red pixel, so the place where the red ends up shows how the picture was turned.
 * A helper reads single pixels back from the raw bytes for these comparisons.
 */
#include "core/AttributedStringHelper.h"
#include "core/ImageUtility.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <array>

using namespace hs;

using platform::Image;
using platform::ImagePtr;

namespace {

// A 3 x 2 image: red top-left pixel, everything else opaque blue.
ImagePtr smallImage(double scale = 1)
{
    // Four bytes per pixel in the order red, green, blue, alpha, row by row from the top left.
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 6; ++i)
        rgba.insert(rgba.end(), {0, 0, 255, 255});
    // Turning blue into red takes two writes: red goes up and blue goes to zero, while alpha stays
    // 255.
    rgba[0] = 255;
    rgba[2] = 0;
    return Image::fromPixels(3, 2, std::move(rgba), scale);
}

std::array<std::uint8_t, 4> pixel(const Image& image, int x, int y)
{
    // Pixel (2, 1) of a 3-pixel-wide image starts at byte (1 * 3 + 2) * 4 = 20. The coordinates
    // must lie inside the image, as the vector access does not check them.
    const size_t at = (static_cast<size_t>(y) * image.pixelWidth() + x) * 4;
    const auto& rgba = image.rgba();
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

const std::array<std::uint8_t, 4> kRed{255, 0, 0, 255};
const std::array<std::uint8_t, 4> kBlue{0, 0, 255, 255};

} // namespace

TEST(ImageUtility, DecodedImagesAreFreshBitmapsOfTheSameSize)
{
    EXPECT_EQ(ImageUtility::decode(nullptr), nullptr);
    EXPECT_EQ(ImageUtility::decode(Image::named("no-such-image")), nullptr);

    // Orientation is drawn into the pixels.
    auto turned = smallImage(2)->withOrientation(platform::ImageOrientation::Right);
    auto decoded = ImageUtility::decode(turned);
    ASSERT_TRUE(decoded);
    // This compares pointers: decoding must return a new image object, not the one passed in.
    EXPECT_NE(decoded, turned);
    EXPECT_EQ(decoded->size().width, turned->size().width);
    EXPECT_EQ(decoded->size().height, turned->size().height);
    EXPECT_EQ(decoded->orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(decoded->scale(), 2);

    const auto png = smallImage()->pngData();
    auto fromData = ImageUtility::fastImageWithData(png);
    ASSERT_TRUE(fromData);
    EXPECT_EQ(pixel(*fromData, 0, 0), kRed);
    // Three bytes are no image, and undecodable data gives null.
    EXPECT_EQ(ImageUtility::fastImageWithData({1, 2, 3}), nullptr);

    // The file version needs a real file, so the PNG bytes are written to a temporary directory
    // first.
    const std::string path = platform::AppPaths::makeTemporaryHome() + "/small.png";
    ASSERT_TRUE(platform::FileSystem::writeAtomically(path, std::string(png.begin(), png.end())));
    auto fromFile = ImageUtility::fastImageWithContentsOfFile(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->pixelWidth(), 3);
    EXPECT_EQ(ImageUtility::fastImageWithContentsOfFile(path + ".missing"), nullptr);
}

TEST(ImageUtility, RotationTurnsAboutTheCentreIntoTheBoundingBox)
{
    auto image = smallImage();
    auto quarter = ImageUtility::imageRotatedByDegrees(image, 90);
    ASSERT_TRUE(quarter);
    // A quarter turn swaps width and height, so 3 x 2 becomes 2 x 3.
    EXPECT_EQ(quarter->pixelWidth(), 2);
    EXPECT_EQ(quarter->pixelHeight(), 3);
    EXPECT_EQ(pixel(*quarter, 1, 0), kRed) << "the top-left pixel turns clockwise to the top right";
    EXPECT_EQ(pixel(*quarter, 0, 0), kBlue);

    auto half = ImageUtility::imageRotatedByDegrees(image, 180);
    EXPECT_EQ(half->pixelWidth(), 3);
    EXPECT_EQ(pixel(*half, 2, 1), kRed);
    auto back = ImageUtility::imageRotatedByDegrees(image, -90);
    // Turning the other way brings the top-left pixel to the bottom left, which is row 2 of the
    // three rows.
    EXPECT_EQ(pixel(*back, 0, 2), kRed);

    // At 45 degrees the box grows and its corners stay transparent.
    auto square = Image::fromPixels(10, 10, std::vector<std::uint8_t>(400, 255));
    auto diagonal = ImageUtility::imageRotatedByDegrees(square, 45);
    // The diagonal of a 10-pixel square is about 14.14, rounded up to 15 so that no edge is cut
    // off.
    EXPECT_EQ(diagonal->pixelWidth(), 15);
    EXPECT_EQ(diagonal->pixelHeight(), 15);
    EXPECT_EQ(pixel(*diagonal, 0, 0)[3], 0);
    EXPECT_EQ(pixel(*diagonal, 7, 7)[3], 255);
    EXPECT_EQ(ImageUtility::imageRotatedByDegrees(nullptr, 90), nullptr);
}

TEST(AttributedStringHelper, FontCoversTheRangeOnly)
{
    // Positions count UTF-16 units: 家 is 0, a and b are 1 and 2, the emoji takes 3 and 4, and c is
    // 5. The range {1, 4} is a start and a length, so it covers units 1 to 4 and ends after the
    // second half of the emoji.
    platform::AttributedString text("家ab😀c");
    AttributedStringHelper::addFontAttribute(text, platform::Font("Helvetica-Bold", 15), {1, 4});
    EXPECT_FALSE(text.attributesAt(0).font);
    ASSERT_TRUE(text.attributesAt(1).font);
    EXPECT_EQ(text.attributesAt(1).font->pointSize(), 15);
    EXPECT_TRUE(text.attributesAt(4).font->isBold()) << "the weight follows the name";
    EXPECT_FALSE(text.attributesAt(5).font);

    // The text has six units, so a length of 100 runs past its end. The range is cut there and the
    // last unit still gets the font.
    AttributedStringHelper::addFontAttribute(text, platform::Font::boldSystemFont(12), {5, 100});
    ASSERT_TRUE(text.attributesAt(5).font);
    EXPECT_TRUE(text.attributesAt(5).font->isBold());
}
