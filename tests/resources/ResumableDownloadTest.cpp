// Downloads into the user's folder against a loopback host that honours Range:
// whole files, pauses resumed where they stopped, and the cases where resuming
// would splice two different files together and the download starts over.
#include "DownloadTestSupport.h"
#include "RangeFileServer.h"

#include "clients/account/SessionSignOut.h"
#include "clients/resources/DownloadFolder.h"
#include "clients/resources/ResumableDownloadOperation.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace hs;

namespace {

class ResumableDownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        setLoginName("parent01");
        target = *DownloadFolder::targetPath("notes.pdf");
    }
    void TearDown() override
    {
        DownloadManager::shared().pauseAll();
        platform::RunLoop::main().discardPending();
    }

    std::string partialPath() const { return platform::HttpDownloadOperation::tempPathFor(target); }

    // A download stopped by the user once `bytes` had arrived.
    void pausedAt(size_t bytes)
    {
        server.stallNextAfter(bytes);
        auto run = startDownload(server.url(), target);
        ASSERT_TRUE(run->task);
        ASSERT_TRUE(waitForBytes(*run, static_cast<long long>(bytes)));
        run->task->pause();
        ASSERT_EQ(run->outcome, DownloadTask::Outcome::Paused);
        ASSERT_EQ(std::filesystem::file_size(partialPath()), bytes);
    }

    RangeFileServer server{RangeFileServer::makeContent(500000)};
    std::string target;
};

} // namespace

TEST_F(ResumableDownloadTest, AFreshDownloadArrivesWholeWithItsProgressOnTheMainLoop)
{
    auto run = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*run));
    ASSERT_EQ(run->outcome, DownloadTask::Outcome::Succeeded);
    EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(server.content()));
    EXPECT_FALSE(server.http.lastRequest().hasHeader("Range"));
    ASSERT_FALSE(run->progress.empty());
    EXPECT_EQ(run->progress.back(), (std::pair<long long, long long>{500000, 500000}));
    EXPECT_TRUE(run->progressOnMain);
    EXPECT_FALSE(std::filesystem::exists(partialPath()));
    EXPECT_FALSE(std::filesystem::exists(ResumableDownloadOperation::originPathFor(target)));
}

TEST_F(ResumableDownloadTest, ADownloadCancelledAtFortyPercentContinuesWhereItStopped)
{
    pausedAt(200000);
    EXPECT_FALSE(std::filesystem::exists(target));

    auto again = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*again));
    ASSERT_EQ(again->outcome, DownloadTask::Outcome::Succeeded);
    const auto request = server.http.lastRequest();
    EXPECT_EQ(request.header("Range"), "bytes=200000-");
    EXPECT_EQ(request.header("If-Range"), server.entityTag());
    EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(server.content()));
    ASSERT_FALSE(again->progress.empty());
    EXPECT_GT(again->progress.front().first, 200000) << "the progress starts near 40%";
}

// A transfer the network cuts goes on by itself from what arrived, as often as
// each try brings bytes, and the file is whole; a cut that brought nothing ends
// the download as failed, its partial data kept for the next start.
TEST_F(ResumableDownloadTest, ADownloadCutMidwayGoesOnFromWhatArrivedAndTheFileIsWhole)
{
    server.cutNextAfter(200000);
    auto run = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*run));
    ASSERT_EQ(run->outcome, DownloadTask::Outcome::Succeeded);
    EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(server.content()));
    const auto requests = server.http.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("Range"));
    EXPECT_EQ(requests[1].header("Range"), "bytes=200000-");
    EXPECT_EQ(requests[1].header("If-Range"), server.entityTag());
    EXPECT_FALSE(std::filesystem::exists(partialPath()));

    // Cut twice, each after bringing more: whole all the same.
    std::filesystem::remove(target);
    server.http.clearRequests();
    server.cutNextAfter(100000);
    server.cutNextAfter(150000); // of the rest: 250000 in all
    auto twice = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*twice));
    ASSERT_EQ(twice->outcome, DownloadTask::Outcome::Succeeded);
    EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(server.content()));
    const auto again = server.http.requests();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].header("Range"), "bytes=100000-");
    EXPECT_EQ(again[2].header("Range"), "bytes=250000-");

    // A cut before the first byte brings nothing: the download fails and does not ask again.
    std::filesystem::remove(target);
    server.http.clearRequests();
    server.cutNextAfter(0);
    auto nothing = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*nothing));
    EXPECT_EQ(nothing->outcome, DownloadTask::Outcome::Failed);
    EXPECT_EQ(server.http.requestCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A connection the host lets go before a word of its reply (a busy host making
// room at the instant it was taken in) is asked again, once in a row: one such
// closing leaves the file whole, also after a cut that brought bytes; two in a
// row end the download, as a host that lets every connection go must. Each
// case has a host of its own, so no connection is kept alive from another.
TEST_F(ResumableDownloadTest, AConnectionLetGoBeforeItsReplyIsAskedAgainOnceInARow)
{
    struct Case {
        const char* name;
        int unanswered;
        std::optional<size_t> cutFirstAfter;
        DownloadTask::Outcome outcome;
        size_t requests;
    };
    const Case cases[] = {
        {"one let go", 1, std::nullopt, DownloadTask::Outcome::Succeeded, 2},
        {"two in a row", 2, std::nullopt, DownloadTask::Outcome::Failed, 2},
        {"a cut with bytes, then one let go", 1, 200000, DownloadTask::Outcome::Succeeded, 3},
        {"a cut with bytes, then two in a row", 2, 200000, DownloadTask::Outcome::Failed, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        std::filesystem::remove(partialPath());
        RangeFileServer host{RangeFileServer::makeContent(500000)};
        // With a cut first, the first reply is cut after its bytes and the host
        // lets the next connections go.
        if (c.cutFirstAfter)
            host.cutNextAfter(*c.cutFirstAfter);
        host.closeUnanswered(c.unanswered, c.cutFirstAfter ? 1 : 0);
        auto run = startDownload(host.url(), target);
        ASSERT_TRUE(waitForEnd(*run));
        EXPECT_EQ(run->outcome, c.outcome);
        EXPECT_EQ(host.http.requestCount(), c.requests);
        if (c.outcome == DownloadTask::Outcome::Succeeded)
            EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(host.content()));
        else
            EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST_F(ResumableDownloadTest, AValidatorThatIsNoTextIsKeptAsBytesAndSentBack)
{
    // A server's entity tag may hold any byte: 0x86 is no UTF-8.
    const std::string tag = "\"v\x86\xff"
                            "1\"";
    server.forceEntityTag(tag);
    pausedAt(150000);
    auto again = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*again));
    ASSERT_EQ(again->outcome, DownloadTask::Outcome::Succeeded);
    const auto request = server.http.lastRequest();
    EXPECT_EQ(request.header("Range"), "bytes=150000-");
    EXPECT_EQ(request.header("If-Range"), tag);
    EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(server.content()));
}

TEST_F(ResumableDownloadTest, PartialDataOfAnotherVersionOrAddressIsNeverSpliced)
{
    struct Case {
        const char* name;
        std::function<void(RangeFileServer&)> betweenAttempts;
        std::string url; // "" the same address
        bool rangeAsked;
    };
    const std::string other = RangeFileServer::makeContent(500000, 'b');
    const Case cases[] = {
        {"the server ignores the range", [](RangeFileServer& s) { s.setHonoursRange(false); }, "", true},
        {"the file changed: If-Range sends it whole", [&](RangeFileServer& s) { s.setContent(other); }, "", true},
        {"another address into the same target", [](RangeFileServer&) {}, "/files/downloads/notes.pdf?v=2",
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setContent(RangeFileServer::makeContent(500000));
        server.setHonoursRange(true);
        std::filesystem::remove(target);
        pausedAt(150000);
        c.betweenAttempts(server);
        const std::string expected = server.content();
        auto again = startDownload(c.url.empty() ? server.url() : server.http.url(c.url), target);
        ASSERT_TRUE(waitForEnd(*again));
        ASSERT_EQ(again->outcome, DownloadTask::Outcome::Succeeded);
        EXPECT_EQ(server.http.lastRequest().hasHeader("Range"), c.rangeAsked);
        EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(expected));
    }
}

TEST_F(ResumableDownloadTest, ARangeOfAnotherVersionFailsAndDropsThePartialData)
{
    pausedAt(100000);
    server.setIgnoresIfRange(true);
    server.forceEntityTag("\"another-version\"");
    auto again = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*again));
    EXPECT_EQ(again->outcome, DownloadTask::Outcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(partialPath()));

    // The next attempt starts over and gets the whole file.
    auto third = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*third));
    EXPECT_EQ(third->outcome, DownloadTask::Outcome::Succeeded);
    EXPECT_FALSE(server.http.lastRequest().hasHeader("Range"));
    EXPECT_EQ(readWholeFile(target), server.content());
}

TEST_F(ResumableDownloadTest, WithoutAValidatorAPauseStartsOverAndNoLengthStillArrives)
{
    server.setValidator(false);
    pausedAt(120000);
    server.setChunked(true);
    auto again = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*again));
    ASSERT_EQ(again->outcome, DownloadTask::Outcome::Succeeded);
    EXPECT_FALSE(server.http.lastRequest().hasHeader("Range"));
    EXPECT_EQ(readWholeFile(target), server.content());
    ASSERT_FALSE(again->progress.empty());
    EXPECT_EQ(again->progress.back(), (std::pair<long long, long long>{500000, -1}));
}

TEST_F(ResumableDownloadTest, OneDownloadRunsPerTargetAndOnlyWebAddressesAreFetched)
{
    server.stallNextAfter(1000);
    auto first = startDownload(server.url(), target);
    ASSERT_TRUE(first->task);
    EXPECT_EQ(DownloadManager::shared().start(server.url(), target), first->task) << "joins the running one";
    EXPECT_FALSE(DownloadManager::shared().start(server.http.url("/other.pdf"), target));
    EXPECT_FALSE(DownloadManager::shared().start("file:///etc/passwd", *DownloadFolder::targetPath("passwd")));
    EXPECT_FALSE(DownloadManager::shared().start("ftp://127.0.0.1/x", *DownloadFolder::targetPath("x")));
    first->task->pause();
    EXPECT_FALSE(DownloadManager::shared().running(target));
}

TEST_F(ResumableDownloadTest, ASignOutPausesTheDownloadsAndOnlyTheirUsersNextSignInResumesThem)
{
    server.stallNextAfter(100000);
    auto run = startDownload(server.url(), target);
    ASSERT_TRUE(run->task);
    ASSERT_TRUE(waitForBytes(*run, 100000));
    SessionSignOut::closeSessions();
    EXPECT_EQ(run->outcome, DownloadTask::Outcome::Paused);
    EXPECT_FALSE(DownloadManager::shared().running(target));
    EXPECT_EQ(std::filesystem::file_size(partialPath()), 100000u);

    // Another user signs in: the first user's download stays paused.
    setLoginName("parent02");
    DownloadManager::shared().resumeForSignedInUser();
    EXPECT_FALSE(DownloadManager::shared().running(target));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.http.requestCount(), 1u);
    EXPECT_EQ(std::filesystem::file_size(partialPath()), 100000u);

    // Its user signs in again: it goes on from where it stopped.
    setLoginName("parent01");
    DownloadManager::shared().resumeForSignedInUser();
    ASSERT_TRUE(DownloadManager::shared().running(target));
    auto resumed = startDownload(server.url(), target);
    ASSERT_TRUE(waitForEnd(*resumed));
    ASSERT_EQ(resumed->outcome, DownloadTask::Outcome::Succeeded);
    EXPECT_EQ(server.http.lastRequest().header("Range"), "bytes=100000-");
    EXPECT_EQ(RangeFileServer::md5Hex(readWholeFile(target)), RangeFileServer::md5Hex(server.content()));
}
