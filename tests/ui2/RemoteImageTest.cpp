// Remote pictures for image views and buttons, served by a loopback server.
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"
#include "support/ThreadCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <utility>

using namespace platform;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

std::string pngOf(int w, int h)
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
    auto bytes = Image::fromPixels(w, h, rgba)->pngData();
    return {bytes.begin(), bytes.end()};
}

struct RemoteImageFixture : testing::Test {
    std::unique_ptr<LoopbackHttpServer> server = std::make_unique<LoopbackHttpServer>();
    ImagePtr placeholder = Image::named("pic_default");

    void SetUp() override
    {
        RemoteImageCache::sharedCache().clearMemory();
        RemoteImageCache::sharedCache().clearDisk();
        RemoteImageLoader::sharedLoader().forgetFailedURLs();
        server->route(
            "GET", "/photo.png", [](const auto&) { return LoopbackReply::text(pngOf(40, 30), "image/png"); });
        server->route("GET", "/slow.png", [](const auto&) {
            auto r = LoopbackReply::text(pngOf(8, 8), "image/png");
            r.delaySeconds = 0.3;
            return r;
        });
        server->route("GET", "/page.html",
            [](const auto&) { return LoopbackReply::text("<html></html>", "text/html"); });
    }
    void TearDown() override
    {
        Image::setDecodeBackstopForTests(-1);
        RemoteImageLoader::sharedLoader().cancelAll();
        RunLoop::main().discardPending();
    }
};

} // namespace

TEST_F(RemoteImageFixture, PlaceholderThenPictureThenCacheWithTheServerGone)
{
    std::string url = server->url("/photo.png");
    auto view = std::make_shared<ImageView>(Rect(0, 0, 40, 30));
    std::optional<RemoteImageCache::Source> source;
    RemoteImage::setImage(*view, url, placeholder, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source s) { source = s; });
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(MainLoopWait::until([&] { return source.has_value(); }));
    ASSERT_TRUE(view->image());
    EXPECT_NE(view->image(), placeholder);
    EXPECT_EQ(view->image()->pixelWidth(), 40);
    EXPECT_EQ(*source, RemoteImageCache::Source::None); // downloaded
    EXPECT_TRUE(FileSystem::exists(RemoteImageCache::sharedCache().diskPath(url)));
    EXPECT_EQ(RemoteImageCache::sharedCache().diskFolder().rfind(AppPaths::caches(), 0), 0u);
    EXPECT_EQ(server->requestCount(), 1u);

    // A second view shows it at once from memory.
    auto again = std::make_shared<ImageView>();
    RemoteImage::setImage(*again, url, placeholder, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source s) { source = s; });
    EXPECT_EQ(again->image(), view->image());
    EXPECT_EQ(*source, RemoteImageCache::Source::Memory);

    // With the server stopped and memory cleared, the disk still has it. The
    // copy decodes off the main loop: the placeholder shows meanwhile.
    server.reset();
    RemoteImageCache::sharedCache().clearMemory();
    source.reset();
    auto button = std::make_shared<Button>(Rect(0, 0, 40, 30));
    RemoteImage::setBackgroundImage(*button, url, ControlState::Normal, placeholder, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source s) { source = s; });
    EXPECT_FALSE(source.has_value());
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal), placeholder);
    EXPECT_GE(Image::backgroundDecodes(), 1);
    ASSERT_TRUE(MainLoopWait::until([&] { return source.has_value(); }));
    ASSERT_TRUE(button->backgroundImageForState(ControlState::Normal));
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal)->pixelWidth(), 40);
    EXPECT_EQ(*source, RemoteImageCache::Source::Disk);

    // Once the caches are cleared nothing can be had: the placeholder stays.
    RemoteImageCache::sharedCache().clearMemory();
    RemoteImageCache::sharedCache().clearDisk();
    std::optional<NetError> error;
    bool done = false;
    auto third = std::make_shared<ImageView>();
    RemoteImage::setImage(*third, url, placeholder, RemoteImageLoader::RetryFailed,
        [&](ImagePtr, const std::optional<NetError>& e, RemoteImageCache::Source) {
            error = e;
            done = true;
        });
    ASSERT_TRUE(MainLoopWait::until([&] { return done; }));
    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(third->image(), placeholder);
}

TEST_F(RemoteImageFixture, ADiskCopyThatIsDamagedOrCancelledWhileDecoding)
{
    std::string url = server->url("/photo.png");
    auto& cache = RemoteImageCache::sharedCache();
    auto& loader = RemoteImageLoader::sharedLoader();
    ASSERT_TRUE(FileSystem::writeAtomically(cache.diskPath(url), pngOf(5, 5), 0600));

    // Cancelled while its copy decodes: the completion never runs, and the
    // next load still finds the copy.
    bool cancelledRan = false;
    unsigned long ticket = loader.load(url, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) { cancelledRan = true; });
    EXPECT_NE(ticket, 0u);
    loader.cancel(ticket);
    EXPECT_FALSE(loader.isLoading(url));
    ASSERT_TRUE(MainLoopWait::until([] { return Image::backgroundDecodes() == 0; }));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(cache.memoryCount(), 0u);

    // One load to its end: the picture (nullptr on failure) and where it came from.
    auto loadToEnd = [&] {
        std::optional<std::pair<ImagePtr, RemoteImageCache::Source>> result;
        loader.load(url, 0, [&](ImagePtr image, const std::optional<NetError>&, RemoteImageCache::Source s) {
            result.emplace(image, s);
        });
        EXPECT_TRUE(MainLoopWait::until([&] { return result.has_value(); }));
        return result.value_or(std::pair<ImagePtr, RemoteImageCache::Source>{});
    };
    auto [fromDisk, diskSource] = loadToEnd();
    EXPECT_EQ(diskSource, RemoteImageCache::Source::Disk);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->pixelWidth(), 5);
    EXPECT_EQ(server->requestCount(), 0u);

    // A damaged copy is dropped and the picture fetched again.
    cache.clearMemory();
    ASSERT_TRUE(FileSystem::writeAtomically(cache.diskPath(url), std::string("\x89PNG damaged"), 0600));
    auto [fetched, fetchedSource] = loadToEnd();
    EXPECT_EQ(fetchedSource, RemoteImageCache::Source::None);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->pixelWidth(), 40);
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(FileSystem::readFile(cache.diskPath(url)), pngOf(40, 30));
}

TEST_F(RemoteImageFixture, ANewAddressReplacesTheRequestStillRunning)
{
    auto view = std::make_shared<ImageView>();
    RemoteImage::setImage(*view, server->url("/slow.png"), placeholder);
    // Another view waits for the slow picture, so its reply does arrive.
    auto other = std::make_shared<ImageView>();
    bool slowDone = false;
    RemoteImage::setImage(*other, server->url("/slow.png"), placeholder, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) { slowDone = true; });
    bool done = false;
    RemoteImage::setImage(*view, server->url("/photo.png"), placeholder, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) { done = true; });
    ASSERT_TRUE(MainLoopWait::until([&] { return done; }));
    EXPECT_EQ(RemoteImage::url(*view), server->url("/photo.png"));
    ASSERT_TRUE(MainLoopWait::until([&] { return slowDone; }));
    EXPECT_EQ(other->image()->pixelWidth(), 8);
    // The view keeps the picture it asked for last.
    EXPECT_EQ(view->image()->pixelWidth(), 40);
}

TEST_F(RemoteImageFixture, WhatIsNotAPictureOrNotOnTheWebFails)
{
    struct Case {
        std::string url;
        long code;
    };
    for (const Case& c : {Case{server->url("/page.html"), NetError::CannotDecodeContentData},
             Case{server->url("/missing.png"), 0}, Case{"file:///etc/passwd", NetError::BadURL},
             Case{"ftp://127.0.0.1/x.png", NetError::BadURL}}) {
        auto view = std::make_shared<ImageView>();
        std::optional<NetError> error;
        bool done = false;
        RemoteImage::setImage(*view, c.url, placeholder, 0,
            [&](ImagePtr image, const std::optional<NetError>& e, RemoteImageCache::Source) {
                EXPECT_FALSE(image);
                error = e;
                done = true;
            });
        ASSERT_TRUE(MainLoopWait::until([&] { return done; })) << c.url;
        ASSERT_TRUE(error.has_value()) << c.url;
        if (c.code != 0) {
            EXPECT_EQ(error->code, c.code) << c.url;
        }
        EXPECT_EQ(view->image(), placeholder);
    }
    // A failed address is not fetched again unless asked to retry.
    size_t before = server->requestCount();
    auto view = std::make_shared<ImageView>();
    RemoteImage::setImage(*view, server->url("/page.html"), placeholder);
    EXPECT_EQ(server->requestCount(), before);
}

// A picture refused for a reason of the moment (its decode met the time
// backstop) is not remembered as no picture: its next showing fetches it again
// and shows it (what is truly no picture stays refused:
// WhatIsNotAPictureOrNotOnTheWebFails).
TEST_F(RemoteImageFixture, APictureRefusedForTimeIsTriedAgainAtItsNextShowing)
{
    const std::string url = server->url("/photo.png");
    const auto show = [&](std::optional<NetError>& error) {
        auto view = std::make_shared<ImageView>(Rect(0, 0, 40, 30));
        bool done = false;
        RemoteImage::setImage(*view, url, placeholder, 0,
            [&](ImagePtr, const std::optional<NetError>& e, RemoteImageCache::Source) {
                error = e;
                done = true;
            });
        EXPECT_TRUE(MainLoopWait::until([&] { return done; }));
        return view->image();
    };
    Image::setDecodeBackstopForTests(0); // every decode past its backstop at once
    std::optional<NetError> error;
    EXPECT_EQ(show(error), placeholder);
    Image::setDecodeBackstopForTests(-1);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, NetError::CannotDecodeContentData);
    EXPECT_NE(error->message, "the reply is no picture");
    EXPECT_FALSE(RemoteImageLoader::sharedLoader().hasFailed(url));

    const ImagePtr shown = show(error);
    EXPECT_FALSE(error.has_value());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 40);
    EXPECT_EQ(server->requestCount(), 2u);
}

TEST_F(RemoteImageFixture, ProgressComesBeforeThePicture)
{
    auto view = std::make_shared<ImageView>();
    std::vector<std::pair<long long, long long>> steps;
    bool done = false;
    RemoteImage::setImage(
        *view, server->url("/photo.png"), placeholder, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) { done = true; },
        [&](long long received, long long expected) {
            EXPECT_FALSE(done);
            steps.push_back({received, expected});
        });
    ASSERT_TRUE(MainLoopWait::until([&] { return done; }));
    ASSERT_FALSE(steps.empty());
    long long size = static_cast<long long>(pngOf(40, 30).size());
    EXPECT_EQ(steps.back(), (std::pair<long long, long long>{size, size}));
}

TEST(RemoteImageCacheMemory, IsBoundedByTheBytesOfItsPicturesAsWellAsTheirCount)
{
    auto& cache = RemoteImageCache::secondCache();
    cache.clearMemory();
    const auto picture = [](int side) {
        return Image::fromPixels(side, side, std::vector<std::uint8_t>(size_t(side) * side * 4, 255));
    };
    // Room for two pictures of 1024 × 1024 (4 MB each): the third puts out the least recently used.
    cache.setMemoryByteLimit(9u << 20);
    cache.store("http://pictures.test/a", picture(1024), {});
    cache.store("http://pictures.test/b", picture(1024), {});
    ASSERT_NE(cache.imageFromMemory("http://pictures.test/a"), nullptr); // a is now the most recent
    cache.store("http://pictures.test/c", picture(1024), {});
    EXPECT_EQ(cache.memoryCount(), 2u);
    EXPECT_LE(cache.memoryBytes(), 9u << 20);
    EXPECT_EQ(cache.imageFromMemory("http://pictures.test/b"), nullptr);
    EXPECT_NE(cache.imageFromMemory("http://pictures.test/a"), nullptr);
    // A picture larger than the whole limit is not kept; small ones still are.
    cache.store("http://pictures.test/huge", picture(2048), {});
    EXPECT_EQ(cache.imageFromMemory("http://pictures.test/huge"), nullptr);
    cache.store("http://pictures.test/small", picture(8), {});
    EXPECT_NE(cache.imageFromMemory("http://pictures.test/small"), nullptr);
    EXPECT_EQ(cache.memoryBytes(), size_t(8) * 8 * 4);
    cache.setMemoryByteLimit(RemoteImageCache::kDefaultMemoryBytes);
    cache.clearMemory();
}

#if HS_SIZE_BOUND_CASES
// Pictures are held at the pixels their views show them with: a large picture
// in a small view is reduced (off the main loop), the cache counts what each
// picture holds, drawing surface included, and a view that shows the same
// picture larger gets a larger copy.
TEST_F(RemoteImageFixture, LargePicturesShownInRowsStayWithinTheCacheBudget)
{
    // A flat picture of 4096 × 4096: 64 MB decoded from a few tens of KB.
    static const std::string large = pngOf(4096, 4096);
    const int pictures = 24;
    for (int i = 0; i < pictures; ++i)
        server->route("GET", "/large" + std::to_string(i) + ".png",
            [](const auto&) { return LoopbackReply::text(large, "image/png"); });
    // Rows of a list: a picture of 80 × 60 points in each.
    auto list = std::make_shared<View>(Rect(0, 0, 320, 60.0 * pictures));
    std::vector<std::shared_ptr<ImageView>> rows;
    int arrived = 0, answered = 0;
    std::vector<std::string> refused;
    for (int i = 0; i < pictures; ++i) {
        auto row = std::make_shared<ImageView>(Rect(10, 60.0 * i, 80, 60));
        row->setContentMode(ContentMode::ScaleAspectFill);
        list->addSubview(row);
        RemoteImage::setImage(*row, server->url("/large" + std::to_string(i) + ".png"), placeholder, 0,
            [&](ImagePtr image, const std::optional<NetError>& error, RemoteImageCache::Source) {
                ++answered;
                arrived += image != nullptr;
                if (error)
                    refused.push_back(error->message);
            });
        rows.push_back(row);
    }
    // However busy the machine, every valid picture shows: none is refused for
    // the time its decode took.
    ASSERT_TRUE(MainLoopWait::until([&] { return answered == pictures; }, 600));
    ASSERT_EQ(arrived, pictures) << testing::PrintToString(refused);
    ViewRenderer::renderPixels(*list, 2); // every picture drawn: each keeps its drawing surface

    std::set<const Image*> held;
    std::size_t heldBytes = 0;
    for (const auto& row : rows) {
        const ImagePtr& image = row->image();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 160); // 80 points at the screen's scale
        EXPECT_EQ(image->pixelHeight(), 160); // covers the 120 pixels of the height too
        EXPECT_EQ(image->size(), (Size{4096, 4096})) << "shown where and as large as the picture";
        if (held.insert(image.get()).second)
            heldBytes += image->heldBytes();
    }
    const auto& cache = RemoteImageCache::sharedCache();
    EXPECT_EQ(cache.memoryCount(), std::size_t(pictures));
    EXPECT_LE(heldBytes, RemoteImageCache::kDefaultMemoryBytes);
    EXPECT_LE(cache.memoryBytes(), RemoteImageCache::kDefaultMemoryBytes);
    EXPECT_GE(cache.memoryBytes(), std::size_t(pictures) * 160 * 160 * 4 * 2)
        << "pixels and surfaces counted";
}
#endif

TEST_F(RemoteImageFixture, APictureShownAtTwoSizesIsSharpInBoth)
{
    server->route("GET", "/square.png",
        [](const auto&) { return LoopbackReply::text(pngOf(1000, 1000), "image/png"); });
    const std::string url = server->url("/square.png");
    const auto show = [&](double side) {
        auto view = std::make_shared<ImageView>(Rect(0, 0, side, side));
        bool done = false;
        RemoteImage::setImage(*view, url, placeholder, 0,
            [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) { done = true; });
        EXPECT_TRUE(MainLoopWait::until([&] { return done; }));
        return view->image() ? view->image()->pixelWidth() : 0;
    };
    struct Case {
        double side; // points
        int pixels; // what the view gets: its side at the screen's scale, at most the picture's
    };
    // Small first, then larger views, which must not get the small copy; then
    // the small one again, served from memory by the smallest copy that covers it.
    for (const Case& c : {Case{40, 80}, Case{300, 600}, Case{320, 640}, Case{600, 1000}, Case{40, 80}})
        EXPECT_EQ(show(c.side), c.pixels) << c.side;
    EXPECT_EQ(server->requestCount(), 1u);

    // Two sizes asked at once share one download; each gets its own copy.
    RemoteImageCache::sharedCache().clearMemory();
    RemoteImageCache::sharedCache().clearDisk();
    auto small = std::make_shared<ImageView>(Rect(0, 0, 40, 40));
    auto big = std::make_shared<ImageView>(Rect(0, 0, 300, 300));
    int done = 0;
    const auto count = [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) { ++done; };
    RemoteImage::setImage(*small, url, placeholder, 0, count);
    RemoteImage::setImage(*big, url, placeholder, 0, count);
    ASSERT_TRUE(MainLoopWait::until([&] { return done == 2; }));
    EXPECT_EQ(small->image()->pixelWidth(), 600) << "the download decoded once for both";
    EXPECT_EQ(big->image()->pixelWidth(), 600);
    EXPECT_EQ(server->requestCount(), 2u);
}

// A disk copy whose size says nothing of what reading it gives (a file that
// grew after it was looked at; here a file of the system that says 0 bytes and
// reads on for hundreds of gigabytes) is read no further than a picture may be.
TEST_F(RemoteImageFixture, ADiskCopyIsReadNoFurtherThanAPictureMayBeWhateverItsSizeSaid)
{
    const std::string endless = "/proc/self/pagemap";
    std::error_code error;
    if (std::filesystem::file_size(endless, error) != 0 || error)
        GTEST_SKIP() << "no endless file that says 0 bytes on this system";
    const std::string url = server->url("/endless.png");
    auto& cache = RemoteImageCache::sharedCache();
    const std::string path = cache.diskPath(url);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    std::filesystem::create_symlink(endless, path);
    EXPECT_EQ(cache.diskBytes(url), std::nullopt);
    std::filesystem::remove(path);
}

TEST_F(RemoteImageFixture, ADiskCopyLargerThanAPictureMayBeIsRefusedAndFetchedAgain)
{
    const std::string url = server->url("/photo.png");
    auto& cache = RemoteImageCache::sharedCache();
    const std::string path = cache.diskPath(url);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A sparse file: the size of a gigabyte, nothing written.
    {
        std::ofstream(path, std::ios::binary).put('\x89');
    }
    std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
    EXPECT_EQ(cache.diskBytes(url), std::nullopt);

    auto view = std::make_shared<ImageView>();
    std::optional<RemoteImageCache::Source> source;
    RemoteImage::setImage(*view, url, placeholder, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source s) { source = s; });
    EXPECT_EQ(view->image(), placeholder) << "nothing read on the main loop";
    ASSERT_TRUE(MainLoopWait::until([&] { return source.has_value(); }));
    EXPECT_EQ(*source, RemoteImageCache::Source::None);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 40);
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(std::filesystem::file_size(path), pngOf(40, 30).size());
}

TEST(ImageReducedToCover, KeepsThePixelsAViewNeedsAndThePictureItsSize)
{
    struct Case {
        Size stored;
        ImageOrientation orientation;
        Size cover;
        Size pixels;
    };
    for (const Case& c : {
             Case{{4096, 4096}, ImageOrientation::Up, {160, 120}, {160, 160}}, // covers the wider need
             Case{{4000, 1000}, ImageOrientation::Up, {200, 200}, {800, 200}}, // filled, the height decides
             Case{{4000, 1000}, ImageOrientation::Right, {200, 200}, {800, 200}}, // turned: stored axes kept
             Case{{1000, 4000}, ImageOrientation::Right, {400, 100}, {100, 400}}, // shown 4000 wide
             Case{{100, 100}, ImageOrientation::Up, {640, 640}, {100, 100}}, // never larger than the picture
             Case{{100, 100}, ImageOrientation::Up, {}, {100, 100}}, // no view size: the whole picture
         }) {
        EXPECT_EQ(Image::reducedPixels(c.stored, c.orientation, c.cover), c.pixels)
            << c.stored.width << "x" << c.stored.height << " for " << c.cover.width << "x" << c.cover.height;
    }
    // Each pixel is the mean of those it stands for, colours weighted by their alpha.
    std::vector<std::uint8_t> rgba = {
        255,
        0,
        0,
        255,
        0,
        0,
        255,
        0, // opaque red, clear blue
        255,
        0,
        0,
        255,
        0,
        0,
        255,
        0,
    };
    const ImagePtr picture = Image::fromPixels(2, 2, rgba, 2)->withOrientation(ImageOrientation::Down);
    const ImagePtr reduced = Image::reducedToCover(picture, {1, 1});
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->pixelWidth(), 1);
    EXPECT_EQ(reduced->rgba(), (std::vector<std::uint8_t>{255, 0, 0, 128}));
    EXPECT_EQ(reduced->size(), picture->size());
    EXPECT_EQ(reduced->orientation(), ImageOrientation::Down);
    EXPECT_EQ(Image::reducedToCover(picture, {4, 4}), picture);
}
