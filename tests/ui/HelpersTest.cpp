// Colours from hex values, images (bundle, stretchable, decoded and encoded)
// and the ready-made blue button.
#include "core/ButtonHelper.h"
#include "core/ColorHelper.h"
#include "core/StrethImage.h"
#include "platform/foundation/AppPaths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>

using namespace hs;

using namespace platform;

namespace {

// Checks colour, image and button helpers against pictures whose pixels are known in advance. The
// gradient is the common source: the fixture encodes it into PNG files in a temporary folder,
// registers that folder as a bundle folder and clears the image cache, so that tests can then find
// the files by name. Tests without the fixture build images straight from the gradient and send
// them through encoding and decoding. The files are shared by the whole suite, and so is the image
// cache, which matters where a test needs a picture that has not been decoded yet.
std::vector<std::uint8_t> gradient(int w, int h)
{
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Both sides must be at least 2, or this divides by zero. Red runs from 0 to 255
            // across a row: at width 23, x 1 gives 255 / 22 = 11 and x 22 gives 255.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 128;
            // Opaque throughout, so a copy without alpha still holds the same picture.
            p[3] = 255;
        }
    return px;
}

// A bundle folder of the suite's own with a few images: a case's home goes
// with its case, the folder stays until the suite has ended.
class BundleImages : public ::testing::Test {
protected:
    // A static inside a function, so that the static set-up and tear-down share one string without
    // a definition outside the class.
    static std::string& folder()
    {
        static std::string dir;
        return dir;
    }
    static void SetUpTestSuite()
    {
        folder() = AppPaths::makeTemporaryHome() + "/bundle-images";
        const std::string& dir = folder();
        std::filesystem::create_directories(dir);
        auto write = [&](const std::string& name, int w, int h) {
            auto png = Image::fromPixels(w, h, gradient(w, h))->pngData();
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before anything looks it up.
            std::ofstream(dir + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        };
        write("uitest_bubble@2x.png", 61, 41); // 30.5 x 20.5 points
        write("uitest_plain.png", 20, 30);
        // Decoded by one case only; wide enough for four pixels a step and a rest.
        write("uitest_copied.png", 23, 3);
        // The same opaque pixels in three channels, as the bundle's pictures are written.
        const auto opaque = gradient(23, 3);
        std::vector<std::uint8_t> rgb;
        // Takes the first three bytes of every four: 69 pixels, 207 bytes.
        for (std::size_t i = 0; i < opaque.size(); i += 4)
            rgb.insert(rgb.end(), opaque.begin() + std::ptrdiff_t(i), opaque.begin() + std::ptrdiff_t(i + 3));
        png_image three{};
        // libpng refuses the structure without its version; the fields not set here must be zero.
        three.version = PNG_IMAGE_VERSION;
        three.width = 23;
        three.height = 3;
        three.format = PNG_FORMAT_RGB;
        // A row stride of 0 tells libpng that the rows are packed without padding. ASSERT_TRUE
        // returns on failure, so the folder is then never registered.
        ASSERT_TRUE(png_image_write_to_file(
            &three, (dir + "/uitest_copied_rgb.png").c_str(), 0, rgb.data(), 0, nullptr));

        AppPaths::addBundleFolder(dir);
        // Comes after the folder is added, so that no lookup made earlier can answer for these
        // names.
        Image::clearCache();
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        // The parent is the temporary home made for the suite, so the home goes along with the
        // folder. Errors are dropped: a failed clean-up must not fail the tests.
        std::filesystem::remove_all(std::filesystem::path(folder()).parent_path(), ignored);
    }
};

} // namespace

// Each byte is one channel: 0x1E90FF gives 0x1E = 30, 0x90 = 144 and 0xFF = 255, each divided by
// 255.
TEST(ColorHelper, HexGivesTheThreeBytesOverTwoHundredFiftyFive)
{
    struct Case {
        unsigned hex;
        int r, g, b;
    };
    for (auto c : {Case{0x1E90FF, 30, 144, 255}, Case{0x000000, 0, 0, 0}, Case{0xFFFFFF, 255, 255, 255},
             Case{0xFF00FF12, 0, 255, 18} /* bits above the three bytes are ignored */}) {
        Color color = ColorHelper::colorWithHex(c.hex);
        EXPECT_DOUBLE_EQ(color.red(), c.r / 255.0) << std::hex << c.hex;
        EXPECT_DOUBLE_EQ(color.green(), c.g / 255.0) << std::hex << c.hex;
        EXPECT_DOUBLE_EQ(color.blue(), c.b / 255.0) << std::hex << c.hex;
        EXPECT_EQ(color.alpha(), 1.0);
    }
    EXPECT_EQ(ColorHelper::colorWithHex(0x1E90FF).blue(), 1.0);
    EXPECT_EQ(ColorHelper::backgroundColor().patternImage(), "background");
}

TEST_F(BundleImages, BundleImagesByNameWithTheirPointSize)
{
    auto bubble = Image::named("uitest_bubble");
    ASSERT_TRUE(bubble->hasPixels());
    // The @2x in the file name sets the scale, and the name is asked for without it: 61 by 41
    // pixels over 2 give 30.5 by 20.5 points.
    EXPECT_EQ(bubble->scale(), 2);
    EXPECT_EQ(bubble->size(), (Size{30.5, 20.5}));
    EXPECT_EQ(Image::named("uitest_bubble.png")->size(), (Size{30.5, 20.5}));
    EXPECT_EQ(Image::named("uitest_plain")->size(), (Size{20, 30}));

    // An unknown name still gives an image that carries the name but no pixels, so callers have to
    // ask hasPixels rather than test for null.
    auto missing = Image::named("no_such_picture");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->name(), "no_such_picture");
    EXPECT_FALSE(missing->hasPixels());
    EXPECT_EQ(Image::named(""), nullptr);
}

// Pixels land in rows of any stride, the padding left alone: a bundle picture
// not decoded yet straight from its file, one decoded from the pixels it keeps;
// a file of four channels and one of three alike.
TEST_F(BundleImages, CopiesPixelsIntoPaddedRows)
{
    // Must match the size the set-up wrote for both files.
    const int w = 23, h = 3;
    const auto expected = gradient(w, h);
    for (const char* name : {"uitest_copied", "uitest_copied_rgb"}) {
        SCOPED_TRACE(name);
        const auto image = Image::named(name);
        // Only the width is asked for here: a call to rgba() would decode the picture and keep its
        // pixels, and the first turn below would no longer read from the file.
        ASSERT_EQ(image->pixelWidth(), w);

        // The same pixels in each channel order.
        auto ordered = [&](Image::ChannelOrder order) {
            // Starts as a copy in Rgba order, which therefore needs no change. The channels are
            // read from expected, not from the copy, since the swaps overwrite it.
            std::vector<std::uint8_t> pixels = expected;
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                const std::uint8_t r = expected[i], g = expected[i + 1], b = expected[i + 2],
                                   a = expected[i + 3];
                if (order == Image::ChannelOrder::Bgra)
                    pixels[i] = b, pixels[i + 2] = r;
                else if (order == Image::ChannelOrder::Argb)
                    pixels[i] = a, pixels[i + 1] = r, pixels[i + 2] = g, pixels[i + 3] = b;
            }
            return pixels;
        };
        // 92 bytes of pixels and 8 of padding: rows start 100 bytes apart.
        const std::size_t stride = w * 4 + 8;
        for (const char* when : {"from the file", "from kept pixels"}) {
            for (auto order :
                {Image::ChannelOrder::Bgra, Image::ChannelOrder::Argb, Image::ChannelOrder::Rgba}) {
                const auto want = ordered(order);
                // The filler makes any write into the padding visible.
                std::vector<std::uint8_t> rows(stride * h, 0xAB);
                ASSERT_TRUE(image->copyPixels(rows.data(), stride, order)) << when;
                // Compared row by row, because the wanted pixels are packed at 92 bytes a row and
                // the copied ones are not.
                for (int y = 0; y < h; ++y) {
                    EXPECT_TRUE(std::equal(want.begin() + y * w * 4, want.begin() + (y + 1) * w * 4,
                        rows.begin() + std::ptrdiff_t(y * stride)))
                        << when << ", order " << int(order) << ", row " << y;
                    // The first byte after the pixels, where a copy running past its row would
                    // show first.
                    EXPECT_EQ(rows[y * stride + w * 4], 0xAB) << when << ", row " << y;
                }
            }
            ASSERT_EQ(image->rgba(), expected); // decodes: the next turn copies what is kept
        }
        std::vector<std::uint8_t> narrow(w * 4 * h);
        // A stride of 91 is one byte short of a row, so the copy is refused.
        EXPECT_FALSE(image->copyPixels(narrow.data(), w * 4 - 1));
    }
    std::vector<std::uint8_t> narrow(w * 4 * h);
    // The stride is wide enough here; the refusal comes from the image having no pixels.
    EXPECT_FALSE(Image::named("no_such_picture")->copyPixels(narrow.data(), w * 4));
}

TEST_F(BundleImages, StretchableCapsAreHalfTheSizeRoundedDown)
{
    auto img = StrethImage::strethImageWith("uitest_bubble");
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->isResizable());
    // Taken from the size in points, not pixels: 30.5 / 2 = 15.25 gives 15, and 20.5 / 2 = 10.25
    // gives 10.
    EXPECT_EQ(img->leftCapWidth(), 15);
    EXPECT_EQ(img->topCapHeight(), 10);
    EXPECT_EQ(img->name(), "uitest_bubble");
    EXPECT_FALSE(Image::named("uitest_bubble")->isResizable()); // the cached original is unchanged
    // A missing picture still gives an image to call, with a cap of 0.
    EXPECT_EQ(StrethImage::strethImageWith("no_such_picture")->leftCapWidth(), 0);
}

TEST_F(BundleImages, BlueButton)
{
    auto b = ButtonHelper::blueButton();
    // Comes without a frame, so whoever asks for the button has to place it.
    EXPECT_EQ(b->frame(), Rect());
    EXPECT_EQ(b->currentTitleColor(), Color::white());
    EXPECT_EQ(*b->currentTitleShadowColor(), Color(0, 0, 0, 0.2));
    auto normal = b->backgroundImageForState(ControlState::Normal);
    auto pressed = b->backgroundImageForState(ControlState::Highlighted);
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->name(), "btn_blank_a");
    EXPECT_EQ(pressed->name(), "btn_blank_b");
    for (auto& img : {normal, pressed}) {
        EXPECT_EQ(img->leftCapWidth(), 6);
        EXPECT_EQ(img->topCapHeight(), 0);
    }
    b->setHighlighted(true);
    // Compares pointers: the highlighted button shows the very image set for that state.
    EXPECT_EQ(b->currentBackgroundImage(), pressed);
}

TEST(Image, PngAndJpegRoundTrips)
{
    auto src = Image::fromPixels(32, 16, gradient(32, 16));
    ASSERT_TRUE(src);
    auto png = Image::fromData(src->pngData());
    ASSERT_TRUE(png);
    // PNG loses nothing, so the bytes must be equal; JPEG does, so below only the largest
    // difference in any one channel is bounded.
    EXPECT_EQ(png->rgba(), src->rgba());

    auto jpegBytes = src->jpegData(0.9);
    ASSERT_GT(jpegBytes.size(), 100u);
    auto jpeg = Image::fromData(jpegBytes);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->pixelWidth(), 32);
    EXPECT_EQ(jpeg->pixelHeight(), 16);
    int worst = 0;
    for (size_t i = 0; i < src->rgba().size(); ++i)
        worst = std::max(worst, std::abs(int(src->rgba()[i]) - int(jpeg->rgba()[i])));
    EXPECT_LT(worst, 24);
    // Lower quality has to give fewer bytes, which shows that the argument reaches the encoder.
    EXPECT_LT(src->jpegData(0.1).size(), jpegBytes.size());

    EXPECT_EQ(Image::fromData({1, 2, 3, 4}), nullptr);
    auto cut = jpegBytes;
    cut.resize(cut.size() / 3);
    auto damaged = Image::fromData(cut); // a cut JPEG gives an image or nothing, never a crash
    (void)damaged;
}

// An orientation swaps the size reported and leaves the stored pixels alone; encoding to PNG
// carries the turn out, so the decoded file really is 2 wide and 4 high.
TEST(Image, OrientationTurnsSizeAndEncodedPixels)
{
    auto src = Image::fromPixels(4, 2, gradient(4, 2));
    auto turned = src->withOrientation(ImageOrientation::Right);
    EXPECT_EQ(turned->size(), (Size{2, 4}));
    auto upright = Image::fromData(turned->pngData());
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), 2);
    EXPECT_EQ(upright->pixelHeight(), 4);

    // A camera JPEG stored sideways says so in its Exif block.
    auto jpeg = src->jpegData(0.8);
    const std::uint8_t exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0x00, 0x2A, 0x00,
        0x00, 0x00, 0x08, // big-endian TIFF, IFD at 8
        0x00, 0x01, // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, // orientation 6
        0x00, 0x00, 0x00, 0x00};
    // A JPEG opens with a two-byte start marker, and the Exif block has to come right after it.
    jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
    auto camera = Image::fromData(jpeg);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->orientation(), ImageOrientation::Right);
    EXPECT_EQ(camera->size(), (Size{2, 4}));
    // The same picture without the block reads as Up, so the turn above came from the block alone.
    EXPECT_EQ(Image::fromData(src->jpegData(0.8))->orientation(), ImageOrientation::Up);
}
