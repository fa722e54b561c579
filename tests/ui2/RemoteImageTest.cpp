// Remote pictures for image views and buttons, served by a loopback server.
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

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

    // A load to its end: the picture and where it came from.
    std::optional<RemoteImageCache::Source> source;
    ImagePtr got;
    const auto loadToTheEnd = [&] {
        source.reset();
        got.reset();
        loader.load(url, 0, [&](ImagePtr image, const std::optional<NetError>&, RemoteImageCache::Source s) {
            got = image;
            source = s;
        });
        return MainLoopWait::until([&] { return source.has_value(); });
    };
    ASSERT_TRUE(loadToTheEnd());
    EXPECT_EQ(*source, RemoteImageCache::Source::Disk);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixelWidth(), 5);
    EXPECT_EQ(server->requestCount(), 0u);

    // A damaged copy is dropped and the picture fetched again.
    cache.clearMemory();
    ASSERT_TRUE(FileSystem::writeAtomically(cache.diskPath(url), std::string("\x89PNG damaged"), 0600));
    ASSERT_TRUE(loadToTheEnd());
    EXPECT_EQ(*source, RemoteImageCache::Source::None);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pixelWidth(), 40);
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
