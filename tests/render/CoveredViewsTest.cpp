// Views hidden under opaque later siblings are skipped: the frame stays
// pixel-identical to drawing everything, and a hidden bundle picture is never
// decoded.
#include "platform/foundation/AppPaths.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace platform;

namespace {

std::uint32_t coveredTestCrc(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

void appendChunk(std::string& out, const std::string& type, const std::string& data)
{
    appendBigEndian(out, std::uint32_t(data.size()));
    out += type + data;
    appendBigEndian(out, coveredTestCrc(type + data));
}

// A picture of bands of colour, so that any pixel drawn from it shows, written
// by hand (stored, not compressed): `opaque` ones as RGB, others as RGBA with
// every pixel still opaque, so only the header tells them apart.
void writeCoveredTestPng(const std::string& path, int w, int h, bool opaque)
{
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += char(0); // no filter
        for (int x = 0; x < w; ++x) {
            raw += char((x / 4) * 37 % 256);
            raw += char(80 + y);
            raw += char((x / 4) * 11 % 256);
            if (!opaque)
                raw += char(255);
        }
    }
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += char(at + n == raw.size() ? 1 : 0);
        z += char(n & 0xFF);
        z += char(n >> 8);
        z += char(~n & 0xFF);
        z += char((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
    }
    appendBigEndian(z, (b << 16) | a);
    std::string header;
    appendBigEndian(header, std::uint32_t(w));
    appendBigEndian(header, std::uint32_t(h));
    header += std::string{char(8), char(opaque ? 2 : 6), 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", z);
    appendChunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary).write(png.data(), std::streamsize(png.size()));
}

class CoveredViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string dir = AppPaths::home() + "/covered-bundle";
        std::filesystem::create_directories(dir);
        writeCoveredTestPng(dir + "/covertest_back.png", 80, 60, true);
        writeCoveredTestPng(dir + "/covertest_page.png", 40, 30, true);
        writeCoveredTestPng(dir + "/covertest_clear.png", 40, 30, false);
        AppPaths::addBundleFolder(dir);
        Image::clearCache();
    }
    void TearDown() override { Image::clearCache(); }
};

using CoverMaker = std::function<View::Ptr()>;

View::Ptr coverImage(const char* name, ContentMode mode = ContentMode::ScaleToFill)
{
    auto view = std::make_shared<ImageView>(Image::named(name));
    view->setFrame(Rect(0, 0, 40, 30));
    view->setContentMode(mode);
    return view;
}

View::Ptr coverColour(const Rect& frame, const Color& colour = Color::white())
{
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(colour);
    return view;
}

// The guide's shape: a clear scroll view whose page lies at the scroll offset.
View::Ptr coverScrolledPage()
{
    auto scroll = std::make_shared<View>(Rect(0, 0, 40, 30));
    scroll->layer().masksToBounds = true;
    scroll->setBounds(Rect(40, 0, 40, 30));
    auto page = coverImage("covertest_page");
    page->setFrame(Rect(40, 0, 40, 30));
    scroll->addSubview(page);
    auto other = coverImage("covertest_page");
    scroll->addSubview(other);
    return scroll;
}

// A 40 × 30 point background picture with `cover` added above it (or below
// when `coverFirst`); `back` is the picture the background shows.
View::Ptr coveredScene(const ImagePtr& back, const View::Ptr& cover, bool coverFirst)
{
    auto root = std::make_shared<View>(Rect(0, 0, 40, 30));
    root->setBackgroundColor(Color::black());
    auto background = std::make_shared<ImageView>(back);
    background->setFrame(Rect(0, 0, 40, 30));
    if (coverFirst)
        root->addSubview(cover);
    root->addSubview(background);
    if (!coverFirst)
        root->addSubview(cover);
    return root;
}

} // namespace

TEST_F(CoveredViews, HiddenPicturesAreSkippedAndTheFrameIsUnchanged)
{
    struct Case {
        const char* name;
        CoverMaker cover;
        bool hides;
        bool coverFirst = false;
    };
    const Case cases[] = {
        {"opaque colour over it", [] { return coverColour(Rect(0, 0, 40, 30)); }, true},
        {"larger opaque colour", [] { return coverColour(Rect(-5, -5, 50, 40)); }, true},
        {"opaque picture filling", [] { return coverImage("covertest_page"); }, true},
        {"opaque picture aspect-filled",
            [] { return coverImage("covertest_page", ContentMode::ScaleAspectFill); }, true},
        {"page inside a scrolled clear view", coverScrolledPage, true},
        {"opaque colour moved by a translation",
            [] {
                auto v = coverColour(Rect(-10, 0, 40, 30));
                v->setTransform(AffineTransform{1, 0, 0, 1, 10, 0});
                return v;
            },
            true},
        {"cover drawn before it", [] { return coverColour(Rect(0, 0, 40, 30)); }, false, true},
        {"half a pixel short", [] { return coverColour(Rect(0.25, 0, 40, 30)); }, false},
        {"smaller cover", [] { return coverColour(Rect(0, 0, 40, 29)); }, false},
        {"translucent colour", [] { return coverColour(Rect(0, 0, 40, 30), Color(1, 1, 1, 0.5)); }, false},
        {"view alpha under one",
            [] {
                auto v = coverColour(Rect(0, 0, 40, 30));
                v->setAlpha(0.99);
                return v;
            },
            false},
        {"hidden cover",
            [] {
                auto v = coverColour(Rect(0, 0, 40, 30));
                v->setHidden(true);
                return v;
            },
            false},
        {"rounded corners",
            [] {
                auto v = coverColour(Rect(0, 0, 40, 30));
                v->layer().cornerRadius = 4;
                return v;
            },
            false},
        {"turned cover",
            [] {
                auto v = coverColour(Rect(-10, -10, 60, 50));
                v->setTransform(AffineTransform{0.9, 0.1, -0.1, 0.9, 0, 0});
                return v;
            },
            false},
        {"picture with alpha", [] { return coverImage("covertest_clear"); }, false},
        {"picture fitted", [] { return coverImage("covertest_page", ContentMode::ScaleAspectFit); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image::clearCache();
        const ImagePtr lazy = Image::named("covertest_back");
        ASSERT_TRUE(lazy && lazy->isKnownOpaque() && !lazy->isDecoded());
        // The same pixels read whole: not known opaque, so never skipped.
        const ImagePtr whole = Image::fromFile(lazy->path());
        ASSERT_TRUE(whole && !whole->isKnownOpaque());

        const auto skipped = ViewRenderer::renderPixels(*coveredScene(lazy, c.cover(), c.coverFirst));
        const auto drawn = ViewRenderer::renderPixels(*coveredScene(whole, c.cover(), c.coverFirst));
        EXPECT_EQ(lazy->isDecoded(), !c.hides);
        ASSERT_EQ(skipped.width, drawn.width);
        ASSERT_EQ(skipped.height, drawn.height);
        EXPECT_TRUE(skipped.argb == drawn.argb);
    }
}

TEST(CoveredViewsBundle, TheGuidePicturesAreKnownOpaque)
{
    for (const char* name : {"guide1_bg", "guide01", "guide02", "guide03"}) {
        const ImagePtr image = Image::named(name);
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(image->isKnownOpaque()) << name;
    }
}
