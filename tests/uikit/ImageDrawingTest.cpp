// Animated pictures from a GIF written here with giflib, and drawing into new
// images: crops, scaling, upright redraws, snapshots of views and text.
#include "platform/render/ImageContext.h"
#include "platform/ui/AnimatedImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace platform;

namespace {

// Builds small pictures in memory, GIFs through giflib or byte by byte and plain pixels by hand,
// passes them to the decoders and drawing calls, and checks single pixels, sizes and times. For
// the giflib pictures, a Writer collects what the encoder emits through writeBytes, and its bytes
// are complete only after EGifCloseFile. Test colours are chosen so that one pixel tells which
// frame, row or half it came from. Most calls report failure as a null picture, so results are
// checked for null before they are read.
struct Writer {
    std::vector<std::uint8_t> bytes;
};

// Output callback for giflib. It must return the number of bytes taken, since giflib treats a
// smaller number as a failed write.
int writeBytes(GifFileType* gif, const GifByteType* data, int length)
{
    // UserData is the pointer given to EGifOpen, so the Writer has to outlive the encoder.
    auto* w = static_cast<Writer*>(gif->UserData);
    w->bytes.insert(w->bytes.end(), data, data + length);
    return length;
}

// A 4 × 3 GIF whose frames are filled with palette colours 0, 1, 2 in turn,
// with these delays (hundredths) and, when asked, a loop count.
std::vector<std::uint8_t> makeGif(
    const std::vector<int>& delays, int loops = -1, bool secondIsPartial = false)
{
    Writer writer;
    int error = 0;
    GifFileType* gif = EGifOpen(&writer, writeBytes, &error);
    // Has to come before the screen descriptor, because the version is written with it; extension
    // blocks belong to the 89a format.
    EGifSetGifVersion(gif, true);
    // Four entries because giflib accepts only powers of two as a palette size.
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EXPECT_EQ(EGifPutScreenDesc(gif, 4, 3, 2, 0, map), GIF_OK);
    // With the default of -1 no loop block is written at all, which differs from 0, the usual
    // value for looping forever.
    if (loops >= 0) {
        const unsigned char netscape[] = "NETSCAPE2.0";
        // The count is stored low byte first after a leading 1, so 3 loops become 1, 3, 0.
        const unsigned char sub[]
            = {1, static_cast<unsigned char>(loops & 0xff), static_cast<unsigned char>(loops >> 8)};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        // The length is 11, which leaves out the string's closing zero.
        EGifPutExtensionBlock(gif, 11, netscape);
        EGifPutExtensionBlock(gif, 3, sub);
        EGifPutExtensionTrailer(gif);
    }
    for (size_t f = 0; f < delays.size(); ++f) {
        // DISPOSE_DO_NOT keeps the finished frame on the canvas, so a smaller frame after it
        // changes only its own area.
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, delays[f], NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image that follows, so it is written before the image
        // descriptor.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
        const bool partial = secondIsPartial && f == 1;
        // A partial second frame covers only the two leftmost pixels of the top row.
        const int w = partial ? 2 : 4, h = partial ? 1 : 3;
        // The null map makes the frame use the global palette.
        EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr), GIF_OK);
        std::vector<GifPixelType> row(static_cast<size_t>(w), static_cast<GifPixelType>(f % 3));
        for (int y = 0; y < h; ++y)
            EGifPutLine(gif, row.data(), w);
    }
    // Writes the end of the file through the callback and frees the encoder, so neither may be
    // used afterwards.
    EGifCloseFile(gif, &error);
    // giflib made its own copy of the palette, so this one still has to be freed here.
    GifFreeMapObject(map);
    return writer.bytes;
}

// Pixels lie row by row, four bytes each: in a picture 4 wide, (3, 2) starts at byte (2 * 4 + 3) *
// 4 = 44. Coordinates are not checked and must lie inside the picture.
std::array<int, 4> pixel(const Image& image, int x, int y)
{
    const auto* p = &image.rgba()[(static_cast<size_t>(y) * image.pixelWidth() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(AnimatedImage, FramesAndDurationsOfAGif)
{
    const auto bytes = makeGif({10, 50, 120}, 0);
    auto gif = AnimatedImage::fromData(bytes);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->frameCount(), 3u);
    // Delays are stored in hundredths of a second and come back in seconds, so 50 becomes 0.5.
    EXPECT_EQ(gif->durations(), (std::vector<double>{0.1, 0.5, 1.2}));
    EXPECT_DOUBLE_EQ(gif->totalDuration(), 1.8);
    EXPECT_EQ(gif->loopCount(), 0);
    EXPECT_EQ(gif->firstFrame()->pixelWidth(), 4);
    EXPECT_EQ(gif->firstFrame()->pixelHeight(), 3);
    // The far corner of the 4 × 3 canvas, to show that the whole frame was filled.
    EXPECT_EQ(pixel(*gif->frames()[0], 3, 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*gif->frames()[1], 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(*gif->frames()[2], 1, 1), (std::array<int, 4>{0, 0, 255, 255}));

    // Image::fromData gives the first frame.
    auto first = Image::fromData(bytes);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pixel(*first, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(AnimatedImage, PartialFramesDrawOverTheLastAndShortDelaysAreLengthened)
{
    auto gif = AnimatedImage::fromData(makeGif({0, 1}, 3, true));
    ASSERT_NE(gif, nullptr);
    // Delays of 0 and 1 hundredths both become 0.1 s, while the 10 in the test above is kept as it
    // is.
    EXPECT_EQ(gif->durations(), (std::vector<double>{0.1, 0.1}));
    EXPECT_EQ(gif->loopCount(), 3);
    // Frames come out as whole canvases, so the second can be read outside the 2 × 1 area it was
    // written with.
    const Image& second = *gif->frames()[1];
    EXPECT_EQ(pixel(second, 1, 0), (std::array<int, 4>{0, 255, 0, 255})); // the new part
    EXPECT_EQ(pixel(second, 3, 2), (std::array<int, 4>{255, 0, 0, 255})); // left from the first
}

TEST(AnimatedImage, RejectsWhatIsNoGif)
{
    EXPECT_EQ(AnimatedImage::fromData({}), nullptr);
    // A bare signature with no screen descriptor behind it.
    EXPECT_EQ(AnimatedImage::fromData({'G', 'I', 'F', '8', '9', 'a'}), nullptr);
    auto bytes = makeGif({10});
    // Signature and screen descriptor take 13 bytes and the four colours 12 more, so the palette
    // would end at byte 25.
    bytes.resize(20); // cut inside the palette
    EXPECT_EQ(AnimatedImage::fromData(bytes), nullptr);
    EXPECT_EQ(Image::fromData(bytes), nullptr);
}

// A GIF written byte by byte: a canvas, then `frames` frames of frameW × frameH
// whose data holds a single pixel (what a hostile file can declare in 35 bytes).
std::vector<std::uint8_t> tinyGif(int canvasW, int canvasH, int frames, int frameW = 1, int frameH = 1)
{
    // GIF numbers are two bytes, low byte first: 8000 is 0x1F40 and is written as 0x40, 0x1F.
    auto word = [](int v) { return std::vector<std::uint8_t>{std::uint8_t(v & 0xff), std::uint8_t(v >> 8)}; };
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto append
        = [&out](const std::vector<std::uint8_t>& part) { out.insert(out.end(), part.begin(), part.end()); };
    append(word(canvasW));
    append(word(canvasH));
    append({0x80, 0, 0, 0, 0, 0, 255, 255, 255}); // two colours: black, white
    for (int f = 0; f < frames; ++f) {
        append({0x2C, 0, 0, 0, 0});
        append(word(frameW));
        append(word(frameH));
        append({0, 2, 2, 0x44, 0x01, 0}); // clear, pixel 0, end
    }
    // The trailer byte that ends a GIF.
    out.push_back(0x3B);
    return out;
}

TEST(AnimatedImage, PicturesBeyondTheBudgetAreRefusedFromTheirHeaders)
{
    // Signature 6, canvas size 4, rest of the header with palette 9, one frame 15 and trailer 1.
    EXPECT_EQ(tinyGif(8000, 8000, 1).size(), 35u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool shown;
    };
    // Each frame carries one pixel of data, so only the declared numbers differ. 8000 × 8000 at
    // four bytes a pixel would be 256 million bytes, and 65535 × 65535 pixels are more than a
    // signed 32-bit number holds. The last two rows stand on either side of the frame limit.
    const Case cases[] = {
        {"a 1 × 1 picture", tinyGif(1, 1, 1), true},
        {"an 8000 × 8000 canvas", tinyGif(8000, 8000, 1), false},
        {"six frames of a 2048 × 2048 canvas", tinyGif(2048, 2048, 6), false},
        {"a frame far larger than its canvas", tinyGif(1, 1, 1, 65535, 65535), false},
        {"the most frames", tinyGif(1, 1, AnimatedImage::kMaxFrames), true},
        {"one frame too many", tinyGif(1, 1, AnimatedImage::kMaxFrames + 1), false},
    };
    for (const auto& c : cases) {
        // Adds the case's description to any failure reported inside the loop.
        SCOPED_TRACE(c.what);
        auto gif = AnimatedImage::fromData(c.bytes);
        // Both ways of decoding have to agree on what they refuse.
        EXPECT_EQ(gif != nullptr, c.shown);
        EXPECT_EQ(Image::fromData(c.bytes) != nullptr, c.shown);
    }
}

TEST(AnimatedImage, InterlacedRowsLandInTheirPlaces)
{
    Writer writer;
    int error = 0;
    GifFileType* gif = EGifOpen(&writer, writeBytes, &error);
    // Entry n has red 10 * n, so the red value of a decoded pixel names the row it was written as.
    GifColorType colours[8]
        = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}, {60, 0, 0}, {70, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    ASSERT_EQ(EGifPutScreenDesc(gif, 2, 8, 3, 0, map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 2, 8, true, nullptr), GIF_OK);
    // Rows are sent in interlaced order: every eighth from 0, every eighth from 4, every fourth
    // from 2, then every second from 1. The encoder writes lines as they come, so the ordering is
    // done here.
    for (int y : {0, 4, 2, 6, 1, 3, 5, 7}) { // the four passes
        std::vector<GifPixelType> row(2, static_cast<GifPixelType>(y));
        EGifPutLine(gif, row.data(), 2);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    auto animated = AnimatedImage::fromData(writer.bytes);
    ASSERT_NE(animated, nullptr);
    // A decoder that ignored the interlacing would show 40 in row 1, because row 4 is the second
    // one stored.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(pixel(*animated->firstFrame(), 1, y), (std::array<int, 4>{10 * y, 0, 0, 255})) << y;
}

// A 40 × 20 pixel picture at scale 2: left half red, right half blue, with a
// green pixel at (30, 5).
ImagePtr halves()
{
    // Starts as all zeros, so the loop never needs to write green.
    std::vector<std::uint8_t> px(40 * 20 * 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            auto* p = &px[(static_cast<size_t>(y) * 40 + x) * 4];
            p[0] = x < 20 ? 255 : 0;
            p[2] = x < 20 ? 0 : 255;
            p[3] = 255;
        }
    // Placed after the loop, which would otherwise paint over it. Its blue is cleared as well, and
    // its alpha stays 255.
    auto* g = &px[(5 * 40 + 30) * 4];
    g[0] = 0, g[1] = 255, g[2] = 0;
    return Image::fromPixels(40, 20, std::move(px), 2);
}

TEST(ImageDrawing, CropCutsPointsTimesTheScaleAndKeepsScaleAndOrientation)
{
    // The orientation shows that cropping works on the stored pixels and does not turn the
    // rectangle.
    auto source = halves()->withOrientation(ImageOrientation::Right);
    // Points (10, 0, 8, 5) are pixels (20, 0, 16, 10) of the stored bitmap.
    auto cut = ImageDrawing::crop(source, Rect(10, 0, 8, 5));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->pixelWidth(), 16);
    EXPECT_EQ(cut->pixelHeight(), 10);
    EXPECT_EQ(cut->scale(), 2);
    EXPECT_EQ(cut->orientation(), ImageOrientation::Right);
    // The green pixel at (30, 5) moves by the crop's origin (20, 0) to (10, 5).
    EXPECT_EQ(pixel(*cut, 10, 5), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(*cut, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));

    // Cut to the bitmap; nothing left gives nothing.
    auto edge = ImageDrawing::crop(halves(), Rect(15, 5, 50, 50));
    ASSERT_NE(edge, nullptr);
    // The crop starts at pixel (30, 10) and is cut off at the bitmap's edge (40, 20), leaving 10 ×
    // 10.
    EXPECT_EQ(edge->pixelWidth(), 10);
    EXPECT_EQ(edge->pixelHeight(), 10);
    // 30 points are pixel 60, past the 40-pixel width.
    EXPECT_EQ(ImageDrawing::crop(halves(), Rect(30, 0, 5, 5)), nullptr);
    EXPECT_EQ(ImageDrawing::crop(nullptr, Rect(0, 0, 5, 5)), nullptr);
}

TEST(ImageDrawing, ScaledAndUprightCopies)
{
    auto small = ImageDrawing::scaled(halves(), Size{10, 5}, 1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pixelWidth(), 10);
    EXPECT_EQ(small->pixelHeight(), 5);
    // Samples lie away from the colour seam at x = 5 and test one channel only, so blending from
    // the shrink does not matter.
    EXPECT_EQ(pixel(*small, 1, 2)[0], 255);
    EXPECT_EQ(pixel(*small, 8, 2)[2], 255);

    auto up = halves();
    EXPECT_EQ(ImageDrawing::upright(up), up); // already upright: the same picture

    // Stored turned a quarter: shown 10 × 20 points with red at the top.
    auto turned = halves()->withOrientation(ImageOrientation::Right);
    auto fixed = ImageDrawing::upright(turned);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->orientation(), ImageOrientation::Up);
    // The size in points already allows for the orientation, so it stays equal while the stored
    // width and height trade places.
    EXPECT_EQ(fixed->size(), turned->size());
    EXPECT_EQ(fixed->pixelWidth(), 20);
    EXPECT_EQ(fixed->pixelHeight(), 40);
    const auto top = pixel(*fixed, 10, 2), bottom = pixel(*fixed, 10, 37);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(bottom[2], 255);
}

TEST(ImageDrawing, SnapshotsOfViewsAndTextAndDrawingWithATransform)
{
    // The box is placed at (50, 50) to show that a snapshot starts at the view's own corner and
    // not at its place in a parent.
    View box(Rect(50, 50, 30, 20));
    box.setBackgroundColor(Color(0, 0, 1));
    auto dot = std::make_shared<View>(Rect(20, 10, 10, 10));
    dot->setBackgroundColor(Color(1, 0, 0));
    box.addSubview(dot);
    auto shot = ImageDrawing::snapshot(box, 2);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelWidth(), 60);
    EXPECT_EQ(shot->pixelHeight(), 40);
    EXPECT_EQ(pixel(*shot, 5, 5), (std::array<int, 4>{0, 0, 255, 255}));
    // The dot covers points 20 to 30 across and 10 to 20 down, so at scale 2 its centre is pixel
    // (50, 30).
    EXPECT_EQ(pixel(*shot, 50, 30), (std::array<int, 4>{255, 0, 0, 255}));

    auto text = ImageDrawing::textImage("你好", Font::systemFont(20), Color::black(), 0, 1);
    ASSERT_NE(text, nullptr);
    // Two characters at 20 points are about 40 wide; the bound leaves a little room for the font.
    EXPECT_GE(text->pixelWidth(), 38);
    int ink = 0;
    // Starts at 3 and steps by 4 to visit only alpha bytes, counting pixels that are more than
    // half covered.
    for (size_t i = 3; i < text->rgba().size(); i += 4)
        ink += text->rgba()[i] > 128;
    EXPECT_GT(ink, 20);

    ImageContext context(Size{10, 10}, true, 1);
    // The shift must come before the flip. Together they map x to 10 - x, so 0 to 3 lands on 7 to
    // 10; in the other order the rectangle would fall left of the canvas.
    context.translate(10, 0);
    context.scaleBy(-1, 1); // mirrored: a rectangle drawn on the left lands on the right
    context.fillRect(Rect(0, 0, 3, 10), Color(0, 1, 0));
    auto mirrored = context.image();
    EXPECT_EQ(pixel(*mirrored, 9, 5), (std::array<int, 4>{0, 255, 0, 255}));
    // Untouched pixels of an opaque context are white.
    EXPECT_EQ(pixel(*mirrored, 0, 5), (std::array<int, 4>{255, 255, 255, 255}));
}

} // namespace
