/*
 * Sends requests through the HTTP client to a loopback server and checks both ends of the
 * exchange: what the server recorded and what the callbacks were given. A test sets up its replies
 * first, one at a time with enqueue or by path with route, then starts the request inside
 * runRequest and reads the RequestOutcome that comes back. The cancellation tests start requests
 * directly instead, because they expect no callback at all. The count of active requests, the main
 * run loop and the reachability override are shared by the whole process, so tests that touch them
 * settle or restore them.
 */
#include "NetTestSupport.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkActivity.h"
#include "platform/net/Reachability.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

using platform::HttpClient;
using platform::HttpRequestOperation;
using platform::Json;
using platform::NetError;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// googletest builds a new fixture for each test, so queued replies, routes, request counts,
// default headers and time-outs set in one test do not reach the next. Process-wide state is not
// covered by this.
class HttpClientTest : public testing::Test {
protected:
    // Must stay above client: members are built in declaration order and the client's base address
    // is asked from the server. Destruction runs the other way round, so the client goes while the
    // server still exists.
    LoopbackHttpServer server;
    HttpClient client{server.url("/rariro/terminal")};

    // Runs one form POST through runRequest, which supplies the two callbacks and collects what
    // they get. The lambda borrows path and fields by reference, so it may run only while this
    // call lasts.
    std::shared_ptr<RequestOutcome> post(const std::string& path, const platform::FormFields& fields)
    {
        return runRequest(
            [&](auto success, auto failure) { client.postPath(path, fields, success, failure); });
    }
};

} // namespace

TEST_F(HttpClientTest, FormPostArrivesUnderTheBasePathWithSortedEscapedBodyAndHeaders)
{
    server.enqueue(LoopbackReply::text("ok"));
    client.setDefaultHeader("Accept", "text/plain");
    // The fields are given out of order on purpose of the check below: origin, commandtype, pwd
    // must leave as commandtype, origin, pwd. The password mixes form separators, a space and a
    // character outside ASCII.
    auto outcome = post(
        "terminal.do", {{"origin", "G28R18X6.8.2"}, {"commandtype", "login"}, {"pwd", "a+b&c=d e/家"}});
    ASSERT_EQ(outcome->successes, 1);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(bytesOf(outcome->value), "ok");

    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/rariro/terminal/terminal.do");
    // Traced for pwd: "+" becomes %2B, "&" %26, "=" %3D, the space %20 rather than "+", "/" %2F,
    // and the one Chinese character its three UTF-8 bytes E5 AE B6. An unescaped "&" or "=" would
    // split the value into further fields.
    EXPECT_EQ(request.body, "commandtype=login&origin=G28R18X6.8.2&pwd=a%2Bb%26c%3Dd%20e%2F%E5%AE%B6");
    EXPECT_EQ(request.formValue("pwd"), "a+b&c=d e/家");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(request.header("Accept"), "text/plain");
    // The pattern accepts a name and a version, then three entries in brackets, such as "App/6.8
    // (Phone; iOS 9.0; Scale/2.00)". The scale needs exactly two decimals.
    EXPECT_TRUE(std::regex_match(request.header("User-Agent"),
        std::regex(R"([^/ ]+/[0-9.]+ \([^;]+; iOS [^;]+; Scale/[0-9]+\.[0-9]{2}\))")))
        << request.header("User-Agent");
    const std::string languages = request.header("Accept-Language");
    // Only the closing fallback entry is fixed; the languages ahead of it are left open.
    EXPECT_TRUE(languages.ends_with(", en-us;q=0.8")) << languages;
    // With an Expect header the sender may hold the body back until the server gives an interim
    // go-ahead, which costs a wait when the server gives none.
    EXPECT_FALSE(request.hasHeader("Expect"));
}

TEST_F(HttpClientTest, GetPutsTheFieldsIntoTheQuery)
{
    server.enqueue(LoopbackReply::text("ok"));
    auto outcome = runRequest([&](auto success, auto failure) {
        client.getPath("list", {{"page", "2"}, {"q", "a b&c"}}, success, failure);
    });
    ASSERT_EQ(outcome->successes, 1);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    // The same escaping as in a form body applies here, so the space is %20 and the "&" inside the
    // value is %26; the bare "&" is what separates page from q.
    EXPECT_EQ(request.target, "/rariro/terminal/list?page=2&q=a%20b%26c");
    EXPECT_EQ(request.queryValue("q"), "a b&c");
    EXPECT_TRUE(request.body.empty());
}

TEST_F(HttpClientTest, MultipartUploadArrivesByteForByteAndTheReplyStaysRaw)
{
    // The length is passed because the text holds a zero byte, at which a plain C string would
    // end: 12 characters of JSON and two raw bytes make 14.
    const std::string reply("{\"result\":1}\x00\xff", 14);
    server.enqueue(LoopbackReply::text(reply, "application/octet-stream"));
    platform::MultipartFormData form("6vf0p5l412q");
    // The content carries the delimiter's text, "--" and the boundary, but with no line break
    // before it, so it is data and not the end of the part. A zero byte, the byte 0x10, two dashes
    // and 11 boundary characters make 15.
    form.appendFile("file", "voice.spx", "audio/speex", std::string("\x00\x10--6vf0p5l412q", 15));
    form.appendFile("photo", "p.jpg", "image/jpeg", "JPEG");
    const std::string expected = form.body();
    auto outcome = runRequest([&](auto success, auto failure) {
        auto operation = client.HTTPRequestOperationWithRequest(
            client.multipartFormRequest("POST", "terminal.do?x=1", form), success, failure);
        client.enqueueHTTPRequestOperation(operation);
    });
    ASSERT_EQ(outcome->successes, 1);
    EXPECT_EQ(bytesOf(outcome->value), reply);
    const auto request = server.lastRequest();
    // Comparing with form.body() pins the bytes sent; the parsed parts below show that a reader of
    // the format finds the same two files in them.
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=6vf0p5l412q");
    ASSERT_EQ(request.parts.size(), 2u);
    EXPECT_EQ(request.parts[0].fileName, "voice.spx");
    EXPECT_EQ(request.parts[0].content, std::string("\x00\x10--6vf0p5l412q", 15));
    EXPECT_EQ(request.parts[1].name, "photo");
}

namespace {

// A file of `size` bytes holding CRLFs and the start of the boundary, so a misplaced byte shows.
std::string writeUploadFile(const std::string& name, size_t size)
{
    std::string bytes;
    // The loop runs on the size reached, not on i, since a step adds either one byte or the 8
    // bytes of the marker. From i = 0 on, 97 steps give 8 + 96 = 104 bytes. The factor 31 is odd,
    // so neighbouring bytes differ and the low byte takes many values.
    for (size_t i = 0; bytes.size() < size; ++i)
        bytes += (i % 97 == 0) ? std::string("\r\n--6vf0") : std::string(1, static_cast<char>(i * 31));
    // A marker added at the very end can overshoot by up to 7 bytes. Callers announce the exact
    // size to the form, so the surplus is cut.
    bytes.resize(size);
    const std::string path = platform::AppPaths::tmp() + "/" + name; // the case's own home
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Reads the file without newline translation. A file that cannot be opened gives an empty string
// and no error.
std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(HttpClientTest, AFilePartIsSentFromItsFileLaidOutAsInMemory)
{
    // Several read chunks long, and between parts held in memory.
    const std::string path = writeUploadFile("streamed.mov", 300 * 1024 + 7);
    const std::string film = contentsOf(path);
    platform::MultipartFormData streamed("6vf0p5l412q");
    platform::MultipartFormData inMemory("6vf0p5l412q");
    // Both forms get the same parts in the same order, a field, the film and a photo, so their
    // layouts can differ only through the way the film is supplied.
    for (auto* form : {&streamed, &inMemory})
        form->appendField("title", "朗读");
    // The size is handed over along with the path, so the body's length can be worked out without
    // reading the film, here 300 * 1024 + 7 = 307207 bytes.
    streamed.appendFileFromPath("work_file", "upload.mov", "video/quicktime", path, film.size());
    inMemory.appendFile("work_file", "upload.mov", "video/quicktime", film);
    for (auto* form : {&streamed, &inMemory})
        form->appendFile("photo", "p.jpg", "image/jpeg", "JPEG");

    const auto request = client.multipartFormRequest("POST", "terminal.do", streamed);
    EXPECT_EQ(request.body, "") << "the film is not held by the request";
    // bodySize counts the whole body, with part headers, boundaries and the file's bytes, although
    // body itself is empty.
    EXPECT_EQ(request.bodySize(), inMemory.body().size());
    server.enqueue(LoopbackReply::text("ok"));
    auto outcome = runRequest([&](auto success, auto failure) {
        client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequest(request, success, failure));
    });
    ASSERT_EQ(outcome->successes, 1) << outcome->error.message;
    const auto received = server.lastRequest();
    // A plain truth check keeps a mismatch from printing two bodies of some 300 KB each, as
    // EXPECT_EQ would.
    EXPECT_TRUE(received.body == inMemory.body())
        << "the body differs from the in-memory layout of the same parts";
    ASSERT_EQ(received.parts.size(), 3u);
    EXPECT_TRUE(received.parts[1].content == film);
}

TEST_F(HttpClientTest, AFileThatChangedBeforeItWasSentFailsTheRequest)
{
    // Each change leaves the path in a state that no longer matches the size given to the form:
    // gone, 1000 bytes, four bytes longer, or no regular file. The pipe is last for a reason: the
    // loop reuses the path, and opening a pipe to write it waits for a reader.
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }},
        {"shortened", [](const std::string& path) { std::filesystem::resize_file(path, 1000); }},
        {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }},
        // Opened to be read, a pipe with no writer would hold the network thread for good.
        {"replaced by a pipe",
            [](const std::string& path) {
                // mkfifo fails when the path already exists, so the regular file has to go first.
                std::filesystem::remove(path);
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeUploadFile("changing.mov", 100 * 1024);
        platform::MultipartFormData form("6vf0p5l412q");
        form.appendFileFromPath("work_file", "upload.mov", "video/quicktime", path, 100 * 1024);
        // The request is built while the file still matches, and the change follows. The failure
        // therefore has to come from the check made when the body is sent.
        const auto request = client.multipartFormRequest("POST", "terminal.do", form);
        c.change(path);
        const size_t before = server.requestCount();
        // A reply stands ready although none should be used: if a request got through after all,
        // it would succeed and the counts below would show it.
        server.enqueue(LoopbackReply::text("ok"));
        auto outcome = runRequest([&](auto success, auto failure) {
            client.enqueueHTTPRequestOperation(
                client.HTTPRequestOperationWithRequest(request, success, failure));
        });
        EXPECT_EQ(outcome->successes, 0);
        ASSERT_EQ(outcome->failures, 1);
        EXPECT_NE(outcome->error.message.find("The file to send"), std::string::npos)
            << outcome->error.message;
        EXPECT_EQ(server.requestCount(), before) << "no whole request reached the server";
    }
}

TEST_F(HttpClientTest, GzipRepliesAreInflated)
{
    LoopbackReply reply = LoopbackReply::text(std::string(5000, 'z'), "text/plain");
    // The test text is what the server compresses, so the value handed to the callback must be the
    // 5000 letters again and not the gzip stream.
    reply.gzip = true;
    server.enqueue(reply);
    auto outcome = post("x", {});
    ASSERT_EQ(outcome->successes, 1);
    EXPECT_EQ(bytesOf(outcome->value), std::string(5000, 'z'));
}

TEST_F(HttpClientTest, BodiesInMemoryAreCountedAfterDecodingAndCapped)
{
    // The limit set below is 1000 and is inclusive. The compressed 1001 letters take far fewer
    // bytes on the wire, so their failure shows that the count is taken after inflating. The empty
    // compressed reply checks that inflating to nothing is no error.
    struct Case {
        size_t length;
        bool gzip;
        bool read;
    } cases[] = {
        {1000, true, true},
        {1001, true, false},
        {1001, false, false},
        {0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.gzip ? " bytes, compressed" : " bytes"));
        LoopbackReply reply = LoopbackReply::text(std::string(c.length, 'z'), "text/plain");
        reply.gzip = c.gzip;
        server.enqueue(reply);
        auto outcome = runRequest([&](auto success, auto failure) {
            platform::HttpRequest request;
            request.url = server.url("/x");
            // The operation is built without a client, and the pointer held here ends with the
            // lambda. Something other than this test has to keep a started operation alive until
            // it answers.
            auto operation = std::make_shared<platform::HttpRequestOperation>(request);
            operation->setMaximumResponseSize(1000);
            operation->setCompletionBlockWithSuccess(success, failure);
            operation->start();
        });
        EXPECT_EQ(outcome->successes, c.read ? 1 : 0);
        if (c.read)
            EXPECT_EQ(bytesOf(outcome->value).size(), c.length);
        else
            EXPECT_EQ(outcome->error.code, platform::NetError::DataLengthExceedsMaximum);
    }
    // An operation whose limit was not set falls back to the built-in maximum, so a reply is
    // bounded even when the caller does nothing.
    EXPECT_EQ(platform::HttpRequestOperation(platform::HttpRequest{}).maximumResponseSize(),
        platform::HttpRequestOperation::kMaxResponseSize);
}

TEST_F(HttpClientTest, ResponseTextIsDecodedInTheCharsetItNames)
{
    // An empty text means that responseString must give no value. In GBK the bytes BC D2 and D0 A3
    // are the two expected characters; FF FE is not valid UTF-8; the last charset does not exist.
    // With no charset named, the bytes are read as UTF-8.
    struct Case {
        std::string contentType;
        std::string body;
        std::optional<std::string> text;
    } cases[] = {
        {"text/plain; charset=GBK", "\xbc\xd2\xd0\xa3", "家校"},
        {"text/plain; charset=\"ISO-8859-1\"", "caf\xe9", "café"},
        {"text/plain", "家校", "家校"},
        {"text/plain; charset=utf-8", "\xff\xfe", std::nullopt},
        {"text/plain; charset=no-such-charset", "x", std::nullopt},
    };
    for (const auto& c : cases) {
        server.enqueue(LoopbackReply::text(c.body, c.contentType));
        auto outcome = post("x", {});
        // Undecodable text does not fail the request: the raw bytes still arrive as a success, and
        // only responseString comes back without a value.
        ASSERT_EQ(outcome->successes, 1) << c.contentType;
        EXPECT_EQ(outcome->operation->responseString(), c.text) << c.contentType;
    }
}

TEST_F(HttpClientTest, UnacceptableRepliesAndBrokenConnectionsFail)
{
    // The first reply breaks two rules, status 500 and a type other than JSON, and the expected
    // error names the status, so that check takes precedence. A null message means that only the
    // code is compared.
    struct Case {
        const char* name;
        LoopbackReply reply;
        long code;
        const char* message;
    } cases[] = {
        {"status 500", LoopbackReply::text("oops", "text/plain", 500), NetError::BadServerResponse,
            "Expected status code in (200-299), got 500"},
        {"html", LoopbackReply::text("<html></html>", "text/html"), NetError::CannotDecodeContentData,
            "Expected content type (application/json), got text/html"},
        {"closed", LoopbackReply::closeConnection(), NetError::NetworkConnectionLost, nullptr},
    };
    // c has to be a reference, because its distance from the start of the array supplies the index
    // that makes the paths case0, case1 and case2.
    for (auto& c : cases) {
        // A route rather than a one-shot reply: libcurl retries a request once when a
        // reused connection turns out closed.
        const std::string path = std::string("case") + std::to_string(&c - cases);
        // The server matches the full path, whereas the client adds the base path by itself. The
        // reply is copied into the handler, so it can be returned for a repeated request too.
        server.route("POST", "/rariro/terminal/" + path, [reply = c.reply](const auto&) { return reply; });
        auto outcome = runRequest([&](auto success, auto failure) {
            auto operation = client.HTTPRequestOperationWithRequest(
                client.requestWithMethod("POST", path, {}), success, failure);
            // Set before the operation is queued, since the transfer may begin as soon as it is.
            operation->setAcceptableContentTypes({"application/json"});
            client.enqueueHTTPRequestOperation(operation);
        });
        EXPECT_EQ(outcome->successes, 0) << c.name;
        ASSERT_EQ(outcome->failures, 1) << c.name;
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_EQ(outcome->error.code, c.code) << c.name;
        if (c.message) {
            EXPECT_EQ(outcome->error.message, c.message);
        }
    }
}

TEST_F(HttpClientTest, AnEmptyReplyIsHeldToTheContentTypesToo)
{
    // The body is empty in all three cases, so the content type alone decides. Having no bytes to
    // decode does not excuse a reply of the wrong type.
    struct Case {
        const char* contentType;
        bool succeeds;
    } cases[] = {{"text/html", false}, {"", false}, {"application/json", true}};
    for (const Case& c : cases) {
        server.enqueue(LoopbackReply::text("", c.contentType));
        auto outcome = runRequest([&](auto success, auto failure) {
            auto operation = client.HTTPRequestOperationWithRequest(
                client.requestWithMethod("POST", "x", {}), success, failure);
            operation->setAcceptableContentTypes({"application/json"});
            client.enqueueHTTPRequestOperation(operation);
        });
        EXPECT_EQ(outcome->successes, c.succeeds ? 1 : 0) << c.contentType;
        if (!c.succeeds) {
            EXPECT_EQ(outcome->error.code, platform::NetError::CannotDecodeContentData) << c.contentType;
        }
    }
}

TEST_F(HttpClientTest, SilentServerTimesOut)
{
    server.enqueue(LoopbackReply::silence());
    client.setTimeoutInterval(0.3);
    auto outcome = post("x", {});
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.code, NetError::TimedOut);
}

TEST_F(HttpClientTest, ATransferThatStallsMidwayTimesOut)
{
    LoopbackReply reply = LoopbackReply::text(std::string(100000, 'x'), "text/plain");
    // The header and 1000 of 100000 bytes arrive before the stall, so the time-out has to watch
    // the body as well as the wait for a first answer.
    reply.stallAfterBytes = 1000;
    server.enqueue(reply);
    client.setTimeoutInterval(0.3);
    auto outcome = post("x", {});
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.code, NetError::TimedOut);
}

// A time-out is a stretch without progress: a transfer that keeps moving, either
// way, lasts however many stretches it needs; one that stops, or drips less than
// a slow network's floor, ends. Each case spans several of its 0.3 s stretches.
TEST_F(HttpClientTest, ATransferLastsWhileItMovesAndEndsWhenItStopsOrTrickles)
{
    // Builds a reply sent one piece every 0.1 s. For 96 KB in pieces of 2 KB that is 48 pieces,
    // about 4.8 s, more than two stretches of 2 s. Pieces of 16 bytes give only 160 bytes a
    // second, yet the line is not silent.
    const auto paced = [](size_t size, size_t piece) {
        LoopbackReply reply = LoopbackReply::text(std::string(size, 'r'), "text/plain");
        reply.paceBytes = piece;
        reply.paceSeconds = 0.1;
        return reply;
    };
    LoopbackReply stalled = LoopbackReply::text(std::string(100000, 'x'), "text/plain");
    stalled.stallAfterBytes = 1000;
    const struct {
        const char* name;
        LoopbackReply reply;
        size_t filmBytes; // an upload of a film from its file, when not 0
        size_t readPiece; // the server takes the body this much every 0.05 s, when not 0
        bool arrives;
    } cases[] = {
        {"a reply arriving slowly but steadily", paced(96 * 1024, 2 * 1024), 0, 0, true},
        {"a film the server takes slowly but steadily", LoopbackReply::text("ok"), 4 * 1024 * 1024, 32 * 1024,
            true},
        {"a server silent for a stretch", LoopbackReply::silence(), 0, 0, false},
        {"a reply that stalls midway", stalled, 0, 0, false},
        {"a reply trickling under the floor", paced(4 * 1024, 16), 0, 0, false},
        {"a film the server takes by a trickle", LoopbackReply::text("ok"), 1024 * 1024, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of the case's own: a pace holds from a connection's start.
        LoopbackHttpServer server;
        HttpClient client{server.url("/rariro/terminal")};
        // What arrives is given stretches of 2 s, far past any stall a loaded
        // machine gives the server's thread, and lasts more than two of them
        // (20 times the floor a stretch); what must fail fails in stretches of
        // 0.3 s, which a slow machine only makes it fail later.
        client.setTimeoutInterval(c.arrives ? 2 : 0.3);
        // A pace of 0 leaves the server reading freely. At 32 KB every 0.05 s a film of 4 MB needs
        // 128 reads, about 6.4 s; at 8 bytes it is again 160 bytes a second.
        server.setReadPace(c.readPiece, 0.05);
        server.enqueue(c.reply);
        std::shared_ptr<RequestOutcome> outcome;
        std::string film;
        if (c.filmBytes > 0) {
            const std::string path = writeUploadFile("slow.mov", c.filmBytes);
            film = contentsOf(path);
            platform::MultipartFormData form("6vf0p5l412q");
            form.appendFileFromPath("work_file", "slow.mov", "video/quicktime", path, film.size());
            const auto request = client.multipartFormRequest("POST", "terminal.do", form);
            outcome = runRequest(
                [&](auto success, auto failure) {
                    client.enqueueHTTPRequestOperation(
                        client.HTTPRequestOperationWithRequest(request, success, failure));
                },
                60);
        } else {
            outcome = runRequest(
                [&](auto success, auto failure) { client.postPath("x", {}, success, failure); }, 60);
        }
        // Cases that must fail are done once the error is known to be a time-out; the comparisons
        // below need a reply.
        if (!c.arrives) {
            ASSERT_EQ(outcome->failures, 1);
            EXPECT_EQ(outcome->error.code, NetError::TimedOut) << outcome->error.message;
            continue;
        }
        ASSERT_EQ(outcome->successes, 1) << outcome->error.message;
        if (c.filmBytes > 0) {
            const auto received = server.lastRequest();
            ASSERT_EQ(received.parts.size(), 1u);
            EXPECT_TRUE(received.parts[0].content == film) << "the film did not arrive whole";
        } else {
            EXPECT_EQ(bytesOf(outcome->value), c.reply.body);
        }
    }
}

TEST_F(HttpClientTest, ARedirectLeadsOnlyToAnotherWebAddress)
{
    // A web redirect is followed; one to another scheme is not.
    server.route("POST", "/rariro/terminal/moved", [this](const auto&) {
        // libcurl turns a POST into a GET when it follows a 302, which is why the destination is
        // routed for GET only.
        auto reply = LoopbackReply::text("", "text/plain", 302);
        reply.headers.emplace_back("Location", server.url("/rariro/terminal/here"));
        return reply;
    });
    server.route("GET", "/rariro/terminal/here", [](const auto&) {
        return LoopbackReply::json({{"ok", 1}});
    });
    server.route("POST", "/rariro/terminal/away", [](const auto&) {
        auto reply = LoopbackReply::text("", "text/plain", 302);
        // libcurl can read file addresses itself, so a redirect followed here could bring back a
        // local file as a success. The request must fail instead.
        reply.headers.emplace_back("Location", "file:///etc/passwd");
        return reply;
    });
    EXPECT_EQ(post("moved", {})->successes, 1);
    auto away = post("away", {});
    EXPECT_EQ(away->successes, 0);
    EXPECT_EQ(away->failures, 1);
}

TEST_F(HttpClientTest, RefusedConnectionFails)
{
    // Has to outlive the request, because the object holds the port that refuses. A port of 0
    // would mean there is nothing to connect to.
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    HttpClient closed(refusing.url("http"));
    auto outcome
        = runRequest([&](auto success, auto failure) { closed.postPath("x", {}, success, failure); });
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.code, NetError::CannotConnectToHost);
}

TEST_F(HttpClientTest, CancelledRequestsCallNeitherCallbackAndLeaveNoActivity)
{
    // One request is cancelled while the server holds it, one after its reply is
    // on the way back but before the main loop delivered it.
    server.route("POST", "/rariro/terminal/held", [](const auto&) { return LoopbackReply::silence(); });
    server.route("POST", "/rariro/terminal/fast", [](const auto&) { return LoopbackReply::text("ok"); });
    int calls = 0;
    // One counter serves success and failure alike, so a call of either kind shows up.
    auto count = [&calls](const auto&, const auto&) { ++calls; };
    auto held = client.postPath("held", {}, count, count);
    // The count has already risen when postPath returns, before the main loop has turned.
    EXPECT_EQ(platform::NetworkActivity::count(), 1);
    auto fast = client.postPath("fast", {}, count, count);
    // A finished transfer stays counted until its reply reaches the main loop.
    ASSERT_TRUE(waitWithoutMainLoop([&] { return server.requestCount() == 2 && fast->isFinished(); }));
    // Draining the processing queue lets the background work on the fast reply finish. What
    // remains is its delivery on the main loop, which has not run, so both requests are still
    // counted.
    HttpRequestOperation::processingQueue().drain();
    EXPECT_EQ(platform::NetworkActivity::count(), 2);
    held->cancel();
    fast->cancel();
    EXPECT_TRUE(held->isCancelled());
    // This lets the waiting delivery have its turn. Checking the calls before it would prove
    // nothing, as no callback could have run yet.
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(platform::NetworkActivity::count(), 0);
}

TEST_F(HttpClientTest, ADiscardedDeliveryEndsTheActivityAndFreesACallbackThatHoldsTheOperation)
{
    server.enqueue(LoopbackReply::text("ok"));
    int calls = 0;
    // The callback keeps its own operation alive, as screens' callbacks may.
    auto operation = client.postPath("x", {}, [&calls](const auto&, const auto&) { ++calls; },
        [&calls](const auto&, const auto&) { ++calls; });
    // Watches the operation without owning it, so its release can be seen.
    std::weak_ptr<HttpRequestOperation> watched = operation;
    // These replace the callbacks given to postPath. Each lambda owns a pointer to the operation
    // that stores it, a cycle that ends only when the operation lets go of its callbacks. The main
    // loop has not turned since the request was sent, so no reply has been delivered yet.
    operation->setCompletionBlockWithSuccess([&calls, operation](const auto&, const auto&) { ++calls; },
        [&calls, operation](const auto&, const auto&) { ++calls; });
    operation.reset();
    // The loop drops the reply's task unrun, as when a test or the program ends.
    ASSERT_TRUE(waitWithoutMainLoop([&] {
        // Repeated until the operation is gone, because on an early pass the transfer may still be
        // under way with nothing to discard. Draining first moves finished work on to the main
        // loop, and then the loop's tasks are dropped.
        HttpRequestOperation::processingQueue().drain();
        platform::RunLoop::main().discardPending();
        return watched.expired();
    }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(platform::NetworkActivity::count(), 0);
    EXPECT_TRUE(watched.expired());
    platform::RunLoop::main().runUntilIdle(); // the count's announcement
}

TEST_F(HttpClientTest, ActivityObserverSeesTheCountRiseAndFallOnTheMainThread)
{
    // Counts an earlier case left to announce are not this request's.
    ASSERT_TRUE(MainLoopWait::until(
        "no request in flight", [] { return platform::NetworkActivity::count() == 0; },
        [] { return std::to_string(platform::NetworkActivity::count()) + " in flight"; }));
    // Announcements are queued on the main loop and can lag behind the count, so a count of zero
    // is not enough; they must be run off before the observer is set.
    platform::RunLoop::main().runUntilIdle();
    std::vector<int> seen;
    bool onMain = true;
    platform::NetworkActivity::setObserver([&](int count) {
        seen.push_back(count);
        // The flag is only ever narrowed: one call off the main thread leaves it false whatever
        // follows.
        onMain &= platform::RunLoop::main().isMainThread();
    });
    server.enqueue(LoopbackReply::text("ok"));
    auto outcome = post("x", {});
    // The fall to 0 may be announced after the callback that ended runRequest, so the loop runs
    // once more while the observer is still set.
    platform::RunLoop::main().runUntilIdle();
    // The observer refers to locals of this test, so it has to be removed before they go, and
    // ahead of the ASSERT that could leave the test early.
    platform::NetworkActivity::setObserver(nullptr);
    ASSERT_EQ(outcome->successes, 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_TRUE(onMain);
}

TEST_F(HttpClientTest, CancelAllOperationsReachesEveryQueuedRequest)
{
    // Silence for any path keeps both requests open, one POST and one GET, so cancelAllOperations
    // meets them unfinished.
    server.setFallback([](const auto&) { return LoopbackReply::silence(); });
    int calls = 0;
    auto count = [&calls](const auto&, const auto&) { ++calls; };
    auto first = client.postPath("a", {}, count, count);
    auto second = client.getPath("b", {}, count, count);
    client.cancelAllOperations();
    EXPECT_TRUE(first->isCancelled());
    EXPECT_TRUE(second->isCancelled());
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(calls, 0);
}

TEST(ReachabilityTest, LoopbackIsReachableAndTestsCanPinTheAnswer)
{
    using platform::Reachability;
    EXPECT_EQ(Reachability::statusForHost("127.0.0.1"), Reachability::Status::ReachableViaWiFi);
    // The override is static and wins over the real state, even for the loopback address that was
    // reachable a moment ago.
    Reachability::setOverride(Reachability::Status::NotReachable);
    EXPECT_FALSE(Reachability::isReachable());
    EXPECT_EQ(Reachability::statusForHost("127.0.0.1"), Reachability::Status::NotReachable);
    // Clears the override; otherwise later tests in the same process would go on seeing no
    // network.
    Reachability::setOverride(std::nullopt);
}
