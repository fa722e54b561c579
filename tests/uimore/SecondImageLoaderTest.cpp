// The second remote-image loader keeps its own memory and disk cache; each
// cache empties without touching the other.
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// Tells a download from a cache answer by combining the source each load reports (None, Memory or
// Disk) with a counter of the requests the local server received. SetUp empties both caches and
// serves a 12 by 12 picture, load() starts a request and runs the main loop until its completion
// arrives, and TearDown drops what is still queued. Within a test the steps build on one another,
// so an expectation holds only for the loads and clearings made before it.
struct SecondLoaderFixture : testing::Test {
    LoopbackHttpServer server;
    int hits = 0;
    void SetUp() override
    {
        // Both caches are reached through shared accessors and outlive a test, so an entry left by
        // an earlier one could turn an expected None into Memory or Disk.
        for (auto* cache : {&RemoteImageCache::sharedCache(), &RemoteImageCache::secondCache()}) {
            cache->clearMemory();
            cache->clearDisk();
        }
        server.route("GET", "/avatar.png", [this](const auto&) {
            ++hits;
            std::vector<std::uint8_t> rgba(12 * 12 * 4, 90);
            auto bytes = Image::fromPixels(12, 12, rgba)->pngData();
            return LoopbackReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
        });
    }
    void TearDown() override { RunLoop::main().discardPending(); }

    // An empty result means the completion did not run before the wait ended. Compared with a
    // Source it counts as unequal, so the expectation fails instead of reading a made-up value.
    std::optional<RemoteImageCache::Source> load(
        RemoteImageLoader& loader, ImageView& view, const std::string& url)
    {
        std::optional<RemoteImageCache::Source> source;
        RemoteImage::setImageWithLoader(loader, view, url, nullptr, 0,
            [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source s) { source = s; });
        MainLoopWait::until([&] { return source.has_value(); });
        return source;
    }
};

} // namespace

TEST_F(SecondLoaderFixture, OwnCacheFolderAndEmptyingOneLeavesTheOther)
{
    auto& first = RemoteImageLoader::sharedLoader();
    auto& second = RemoteImageLoader::secondLoader();
    EXPECT_NE(&first.cache(), &second.cache());
    EXPECT_NE(RemoteImageCache::sharedCache().diskFolder(), RemoteImageCache::secondCache().diskFolder());

    std::string url = server.url("/avatar.png");
    auto view = std::make_shared<ImageView>(Rect(0, 0, 12, 12));
    EXPECT_EQ(load(second, *view, url), RemoteImageCache::Source::None);
    ASSERT_TRUE(view->image());
    EXPECT_TRUE(RemoteImageCache::secondCache().hasDiskFile(url));
    EXPECT_FALSE(RemoteImageCache::sharedCache().hasDiskFile(url));
    // The main loader knows nothing of it and downloads for itself.
    EXPECT_EQ(load(first, *view, url), RemoteImageCache::Source::None);
    // One request came from each loader. A count of 1 would mean that the first loader had found
    // the second one's copy.
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(load(second, *view, url), RemoteImageCache::Source::Memory);

    // The profile empties the second loader's disk cache: memory still answers.
    second.clearDiskCache();
    EXPECT_FALSE(RemoteImageCache::secondCache().hasDiskFile(url));
    EXPECT_TRUE(RemoteImageCache::sharedCache().hasDiskFile(url));
    EXPECT_EQ(load(second, *view, url), RemoteImageCache::Source::Memory);
    // The settings tab empties both: the next load downloads again.
    first.clearCache();
    second.clearCache();
    EXPECT_FALSE(RemoteImageCache::sharedCache().hasDiskFile(url));
    // The disk file alone was removed earlier and memory went with clearCache, so this is the
    // third download: one by each loader before, and one now.
    EXPECT_EQ(load(second, *view, url), RemoteImageCache::Source::None);
    EXPECT_EQ(hits, 3);
    // Memory emptied, the file answers.
    second.cache().clearMemory();
    // The download just before filled memory and disk alike, which is why the file can answer once
    // memory is gone.
    EXPECT_EQ(load(second, *view, url), RemoteImageCache::Source::Disk);
}

TEST_F(SecondLoaderFixture, ANewAddressThroughTheOtherLoaderReplacesTheRequest)
{
    server.route("GET", "/slow.png", [](const auto&) {
        std::vector<std::uint8_t> rgba(4 * 4 * 4, 10);
        auto bytes = Image::fromPixels(4, 4, rgba)->pngData();
        auto r = LoopbackReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
        // The delay keeps this request unfinished while the avatar is asked for on the same view,
        // so there is something to cancel.
        r.delaySeconds = 0.3;
        return r;
    });
    auto view = std::make_shared<ImageView>(Rect(0, 0, 12, 12));
    bool slowDone = false;
    RemoteImage::setImage(*view, server.url("/slow.png"), nullptr, 0,
        [&](ImagePtr, const std::optional<NetError>&, RemoteImageCache::Source) { slowDone = true; });
    EXPECT_EQ(load(RemoteImageLoader::secondLoader(), *view, server.url("/avatar.png")),
        RemoteImageCache::Source::None);
    EXPECT_EQ(RemoteImage::url(*view), server.url("/avatar.png"));
    // A load not cancelled would have reached the main loop and its decode handed over by then.
    ASSERT_TRUE(testsupport::settleRequests());
    EXPECT_EQ(RemoteImageLoader::sharedLoader().runningCount(), 0u);
    EXPECT_FALSE(slowDone); // cancelled through its own loader
    // The width shows which picture won: the avatar is 12 pixels wide and the slow one 4.
    EXPECT_EQ(view->image()->pixelWidth(), 12);
}
