/*
 * Runs downloads against a loopback server and checks the callbacks, the progress reports and
 * above all the files left on disk. Bytes gather in a partial file at tempPathFor(target), and the
 * target appears only when the download is complete. A later attempt asks for the rest with a
 * Range header taken from the partial file's length. In the fixture, serveFile sets the server's
 * answer and download runs one attempt to its end; tests that pause or bound a download build the
 * operation themselves.
 */
#include "NetTestSupport.h"

#include "platform/foundation/AppPaths.h"
#include "platform/net/HttpDownloadOperation.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::HttpDownloadOperation;
using platform::HttpRequest;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// A file that cannot be opened reads as an empty string, so tests that need a file to be absent
// ask the file system instead.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates missing directories and replaces old content. The temporary stream closes within the
// statement, so a download started next sees the full length.
void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class DownloadTest : public testing::Test {
protected:
    LoopbackHttpServer server;
    std::string file;
    std::string target = platform::AppPaths::documents() + "/download/u1/notes.pdf";
    // Pairs of bytes done and total size, added by each progress report and kept across downloads
    // within a test. A test that needs one attempt's reports alone has to clear it.
    std::vector<std::pair<long long, long long>> progress;
    bool progressOnMain = true;

    void SetUp() override
    {
        // The letters run a, h, o, v, c and so on, repeating every 26 bytes. Splices at the wrong
        // place show, because the offsets used do not line up with that cycle: 120000 leaves a
        // remainder of 10.
        for (int i = 0; i < 300000; ++i)
            file += static_cast<char>('a' + (i * 7) % 26);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        // Both files are removed, since a leftover partial file would turn a fresh download into a
        // resumed one.
        std::filesystem::remove(target);
        std::filesystem::remove(HttpDownloadOperation::tempPathFor(target));
    }

    // A server that honours "Range" unless told not to.
    void serveFile(bool honourRange)
    {
        server.route("GET", "/files/notes.pdf", [this, honourRange](const RecordedRequest& request) {
            const std::string range = request.header("Range");
            long long first = 0;
            // Without a readable start the whole file is sent. With "bytes=120000-" sscanf reads
            // one number, 120000, and the reply holds the rest.
            if (!honourRange || std::sscanf(range.c_str(), "bytes=%lld-", &first) != 1)
                return LoopbackReply::text(file, "application/pdf");
            LoopbackReply reply = LoopbackReply::text(file.substr(first), "application/pdf", 206);
            // The end of a range is inclusive, hence size - 1: resuming at 120000 gives "bytes
            // 120000-299999/300000".
            reply.headers.emplace_back("Content-Range",
                "bytes " + std::to_string(first) + "-" + std::to_string(file.size() - 1) + "/"
                    + std::to_string(file.size()));
            return reply;
        });
    }

    std::shared_ptr<RequestOutcome> download(bool resume = true)
    {
        HttpRequest request;
        request.url = server.url("/files/notes.pdf");
        request.timeoutSeconds = 3600;
        auto operation = std::make_shared<HttpDownloadOperation>(request, target, resume);
        operation->setProgressiveDownloadProgressBlock([this](long long done, long long total) {
            progressOnMain &= platform::RunLoop::main().isMainThread();
            progress.emplace_back(done, total);
        });
        // The lambda refers to the operation held by this function, which stays alive until
        // runRequest returns.
        return runRequest([&](auto success, auto failure) {
            operation->setCompletionBlockWithSuccess(success, failure);
            operation->start();
        });
    }
};

} // namespace

TEST_F(DownloadTest, FetchesTheWholeFileIntoTheTarget)
{
    serveFile(true);
    auto outcome = download();
    ASSERT_EQ(outcome->successes, 1) << outcome->error.message;
    EXPECT_EQ(outcome->value, target);
    EXPECT_EQ(readFile(target), file);
    EXPECT_FALSE(server.lastRequest().hasHeader("Range"));
    EXPECT_FALSE(std::filesystem::exists(HttpDownloadOperation::tempPathFor(target)));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::pair<long long, long long>{300000, 300000}));
    // Pairs compare by bytes done first, so a sorted list means that progress did not go
    // backwards.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(progressOnMain);
}

TEST_F(DownloadTest, ResumesFromThePartialData)
{
    serveFile(true);
    // Stands in for an interrupted attempt: the first 120000 bytes are already there, so the
    // request must ask for byte 120000 onwards.
    writeFile(HttpDownloadOperation::tempPathFor(target), file.substr(0, 120000));
    auto outcome = download();
    ASSERT_EQ(outcome->successes, 1) << outcome->error.message;
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=120000-");
    EXPECT_EQ(readFile(target), file);
    // Progress counts the bytes of the earlier attempt too.
    ASSERT_FALSE(progress.empty());
    // The first report already includes new bytes, so it lies above 120000 and does not start
    // again from 0.
    EXPECT_GT(progress.front().first, 120000);
    EXPECT_EQ(progress.front().second, 300000);
    EXPECT_EQ(progress.back(), (std::pair<long long, long long>{300000, 300000}));
}

TEST_F(DownloadTest, AServerIgnoringTheRangeIsWrittenFromTheStart)
{
    serveFile(false);
    // This text is 42 bytes long, which gives the "bytes=42-" below. As the server sends the whole
    // file instead, the old bytes must be overwritten; appending would leave them at the front of
    // the target.
    writeFile(HttpDownloadOperation::tempPathFor(target), "partial data that is no prefix of the file");
    auto outcome = download();
    ASSERT_EQ(outcome->successes, 1);
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=42-");
    EXPECT_EQ(readFile(target), file);
}

TEST_F(DownloadTest, FailuresAndPausesKeepThePartialData)
{
    const std::string partial = file.substr(0, 1000);
    writeFile(HttpDownloadOperation::tempPathFor(target), partial);

    // The error page has a body of its own, which must not be added to the partial file.
    server.route("GET", "/files/notes.pdf",
        [](const auto&) { return LoopbackReply::text("<html>gone</html>", "text/html", 404); });
    auto failed = download();
    ASSERT_EQ(failed->failures, 1);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(readFile(HttpDownloadOperation::tempPathFor(target)), partial);

    server.route("GET", "/files/notes.pdf", [](const auto&) { return LoopbackReply::silence(); });
    HttpRequest request;
    request.url = server.url("/files/notes.pdf");
    // Built by hand because download waits for an outcome, and a paused operation calls neither
    // callback.
    auto paused = std::make_shared<HttpDownloadOperation>(request, target, true);
    int calls = 0;
    paused->setCompletionBlockWithSuccess(
        [&](const auto&, const auto&) { ++calls; }, [&](const auto&, const auto&) { ++calls; });
    paused->start();
    // The failed download was the first request, so a count of 2 means that the one to be paused
    // has reached the server.
    ASSERT_TRUE(MainLoopWait::until([&] { return server.requestCount() == 2; }));
    paused->pause();
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(readFile(HttpDownloadOperation::tempPathFor(target)), partial);
}

TEST_F(DownloadTest, ADownloadPausedAtFortyPercentContinuesWhereItStopped)
{
    server.route("GET", "/files/notes.pdf", [this](const auto&) {
        LoopbackReply reply = LoopbackReply::text(file, "application/pdf");
        // The server falls silent after 120000 of 300000 bytes, which makes the 40 percent an
        // exact and repeatable point.
        reply.stallAfterBytes = 120000;
        return reply;
    });
    HttpRequest request;
    request.url = server.url("/files/notes.pdf");
    auto first = std::make_shared<HttpDownloadOperation>(request, target, true);
    long long reached = 0;
    first->setProgressiveDownloadProgressBlock([&](long long done, long long total) {
        reached = done;
        EXPECT_EQ(total, 300000);
    });
    int calls = 0;
    first->setCompletionBlockWithSuccess(
        [&](const auto&, const auto&) { ++calls; }, [&](const auto&, const auto&) { ++calls; });
    first->start();
    ASSERT_TRUE(MainLoopWait::until([&] { return reached == 120000; }));
    // The pause must leave the received bytes in the partial file, as the next attempt derives its
    // range from them.
    first->pause();
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(std::filesystem::exists(target));

    serveFile(true);
    auto outcome = download();
    ASSERT_EQ(outcome->successes, 1) << outcome->error.message;
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=120000-");
    EXPECT_EQ(readFile(target), file);
    ASSERT_FALSE(progress.empty());
    // The first operation reported into its own local variable, so this list holds the second
    // attempt alone.
    EXPECT_GT(progress.front().first, 120000);
}

TEST_F(DownloadTest, WithoutResumptionTheDownloadStartsAfresh)
{
    serveFile(true);
    writeFile(HttpDownloadOperation::tempPathFor(target), "old");
    auto outcome = download(false);
    ASSERT_EQ(outcome->successes, 1);
    EXPECT_FALSE(server.lastRequest().hasHeader("Range"));
    EXPECT_EQ(readFile(target), file);
}

TEST_F(DownloadTest, APartialReplyThatDoesNotFitThePartialDataFailsAndStartsOverNextTime)
{
    struct Case {
        const char* name;
        std::function<LoopbackReply()> reply;
    };
    const long long partial = 120000;
    // Cuts bytes first to last, both included, out of the file and sends them as partial content.
    // The range text is passed separately so that it can contradict the body, or be null for no
    // header at all.
    auto part = [this](long long first, long long last, const char* range) {
        LoopbackReply reply
            = LoopbackReply::text(file.substr(first, last - first + 1), "application/pdf", 206);
        if (range)
            reply.headers.emplace_back("Content-Range", range);
        return reply;
    };
    // The first reply would leave a gap of 30000 bytes, the second does not say where its bytes
    // belong, and the third sends 180000 bytes under a range that covers 80000.
    const Case cases[] = {
        {"starts past the partial data", [&] { return part(150000, 299999, "bytes 150000-299999/300000"); }},
        {"no Content-Range", [&] { return part(partial, 299999, nullptr); }},
        {"longer than its range", [&] { return part(partial, 299999, "bytes 120000-199999/300000"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second download of the previous round left a complete target, which would spoil the
        // check that this failure creates none.
        std::filesystem::remove(target);
        writeFile(HttpDownloadOperation::tempPathFor(target), file.substr(0, partial));
        server.route("GET", "/files/notes.pdf", [&](const RecordedRequest&) { return c.reply(); });
        auto outcome = download();
        EXPECT_EQ(server.lastRequest().header("Range"), "bytes=120000-");
        EXPECT_EQ(outcome->successes, 0) << "a spliced file was reported as done";
        EXPECT_EQ(outcome->failures, 1);
        EXPECT_FALSE(std::filesystem::exists(target));
        // Unlike after a 404 or a pause, the partial file goes as well. If it stayed, the next
        // attempt would ask for the same range again.
        EXPECT_FALSE(std::filesystem::exists(HttpDownloadOperation::tempPathFor(target)));

        // The next attempt asks for the whole file and gets it right.
        serveFile(true);
        auto again = download();
        ASSERT_EQ(again->successes, 1) << again->error.message;
        EXPECT_FALSE(server.lastRequest().hasHeader("Range"));
        EXPECT_EQ(readFile(target), file);
    }
}

TEST_F(DownloadTest, ARangeEndingBeforeTheFileIsNoFinishedDownloadAndTheNextAttemptGoesOnFromIt)
{
    writeFile(HttpDownloadOperation::tempPathFor(target), file.substr(0, 120000));
    server.route("GET", "/files/notes.pdf", [this](const RecordedRequest&) {
        // These 80000 bytes fit exactly behind the partial file and match their range, so they are
        // worth keeping: 120000 + 80000 = 200000, where the next request starts. The total of
        // 300000 shows that the file is not finished.
        LoopbackReply reply = LoopbackReply::text(file.substr(120000, 80000), "application/pdf", 206);
        reply.headers.emplace_back("Content-Range", "bytes 120000-199999/300000");
        return reply;
    });
    auto outcome = download();
    EXPECT_EQ(outcome->successes, 0) << "200,000 of 300,000 bytes reported as done";
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(readFile(HttpDownloadOperation::tempPathFor(target)), file.substr(0, 200000))
        << "what continued the file is kept";

    serveFile(true);
    auto again = download();
    ASSERT_EQ(again->successes, 1) << again->error.message;
    EXPECT_EQ(server.lastRequest().header("Range"), "bytes=200000-");
    EXPECT_EQ(readFile(target), file);
}

TEST_F(DownloadTest, AReplyStopsAtItsBoundAndAskingForTheFileAsItIs)
{
    struct Case {
        const char* name;
        std::function<LoopbackReply()> reply;
        bool finished;
    };
    const std::string zeros(20 * 1024 * 1024, '\0');
    const Case cases[] = {
        // 20 MB of zeros travel as about 20 KB of gzip: stored as they came, never inflated.
        {"a gzip body", [&] {
             LoopbackReply reply = LoopbackReply::text(zeros, "application/pdf");
             reply.gzip = true;
             return reply;
         },
            true},
        {"an endless body without a size", [&] {
             LoopbackReply reply = LoopbackReply::text(std::string(64 * 1024, 'x'), "application/pdf");
             reply.endless = true;
             return reply;
         },
            false},
        // Read up to the size it announced and no further.
        {"an endless body that announced a size", [&] {
             LoopbackReply reply = LoopbackReply::text(std::string(64 * 1024, 'x'), "application/pdf");
             reply.endless = true;
             // 300000 is below the bound of 1048576, so the download ends as a success at the
             // announced size although the server goes on sending.
             reply.headers.emplace_back("Content-Length", "300000");
             return reply;
         },
            true},
        {"a size no disk holds", [&] {
             LoopbackReply reply = LoopbackReply::text(std::string(64 * 1024, 'x'), "application/pdf");
             reply.endless = true;
             // The announced size is far above the bound, so this download has to fail.
             reply.headers.emplace_back("Content-Length", "1000000000000000000");
             return reply;
         },
            false},
    };
    constexpr long long kBound = 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list still holds the previous case's reports, with other totals.
        progress.clear();
        server.route("GET", "/files/notes.pdf", [&](const RecordedRequest&) { return c.reply(); });
        HttpRequest request;
        request.url = server.url("/files/notes.pdf");
        // Resumption is off, so what one case leaves behind cannot become the start of the next.
        auto operation = std::make_shared<HttpDownloadOperation>(request, target, false);
        operation->setMaximumFileSize(kBound);
        operation->setProgressiveDownloadProgressBlock(
            [this](long long done, long long total) { progress.emplace_back(done, total); });
        auto outcome = runRequest([&](auto success, auto failure) {
            operation->setCompletionBlockWithSuccess(success, failure);
            operation->start();
        });
        // The request asks for an uncompressed body. The gzip case answers with a compressed one
        // all the same.
        EXPECT_EQ(server.lastRequest().header("Accept-Encoding"), "identity");
        EXPECT_EQ(outcome->successes, c.finished ? 1 : 0);
        for (const auto& [done, total] : progress) {
            // A negative total means that the size is unknown; the bound is then the most that may
            // be reported.
            EXPECT_LE(done, total < 0 ? kBound : total) << "progress past the whole file";
        }
        if (c.finished) {
            const auto size = static_cast<long long>(std::filesystem::file_size(target));
            EXPECT_LE(size, 300000) << "the file as it travelled, not inflated, up to its size";
            // The last report has to agree with the file on disk, both as bytes done and as total.
            EXPECT_EQ(progress.back(), (std::pair<long long, long long>(size, size)));
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
            EXPECT_FALSE(std::filesystem::exists(HttpDownloadOperation::tempPathFor(target)));
        }
        // A finished case leaves a target, and the next case may check that there is none.
        std::filesystem::remove(target);
    }
}
