/*
 * Checks how the JSON operation reads replies that are not quite clean JSON, and which it must
 * refuse. A test queues a reply on a loopback server and posts through a client whose registered
 * factory builds the operation; the reply is checked and parsed, and a block on the main thread
 * fills a RequestOutcome. Other tests cover cancelling, starting an operation without a client,
 * the delayed token notice, and the helper that turns JSON into text for the log.
 */
#include "NetTestSupport.h"
#include "platform/foundation/JsonNesting.h"

#include "core/JSonHelper.h"
#include "core/TolerantJSONRequestOperation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

using namespace hs;

using platform::HttpClient;
using platform::Json;
using platform::NetError;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// Each test gets its own server and client, so replies left in one queue cannot reach another
// test.
class TolerantReaderTest : public testing::Test {
protected:
    LoopbackHttpServer server;
    // Must stay below the server: members are built in the order of declaration, and this one
    // needs the server's address.
    HttpClient client{server.url("/api")};

    void SetUp() override
    {
        // Without this registration the client would not build the tolerant operation. The Accept
        // header matters too, because the factory looks at it to decide whether a request is for
        // JSON.
        client.registerOperationFactory(TolerantJSONRequestOperation::factory());
        client.setDefaultHeader("Accept", "application/json");
    }

    // The reply is queued before the request goes out, so the server has it ready. One call uses
    // up one reply.
    std::shared_ptr<RequestOutcome> fetch(LoopbackReply reply)
    {
        server.enqueue(std::move(reply));
        return runRequest([&](auto success, auto failure) { client.postPath("cmd", {}, success, failure); });
    }
};

} // namespace

// The table marks the border between tolerated and refused. Two objects are cut to the first only
// where "}{" stands directly between them: {"result":"1",...}{"result":"0"} gives the first, but a
// blank or line break between them makes the reply fail. The same signs inside a text are left
// alone. An empty body counts as null only with an accepted content type, while the bare word null
// is refused.
TEST_F(TolerantReaderTest, ReadsRepliesTolerantly)
{
    // On failure the value is not looked at, so those rows hold a null as filler.
    struct Case {
        const char* name;
        LoopbackReply reply;
        bool succeeds;
        Json value; // on success
    } cases[] = {
        {"one blank", LoopbackReply::text(" ", "text/plain"), true, nullptr},
        {"empty body", LoopbackReply::text("", "text/plain"), true, nullptr},
        {"empty JSON body", LoopbackReply::text("", "application/json"), true, nullptr},
        // An empty 200 of a proxy or an error page is no answer.
        {"empty HTML body", LoopbackReply::text("", "text/html"), false, nullptr},
        {"empty body without a content type", LoopbackReply::text("", ""), false, nullptr},
        {"quote, braces and quote inside a text",
            LoopbackReply::text(R"({"title":"say \"}{","t":"a\\","u":"\"}{\""})", "text/plain"), true,
            Json{{"title", "say \"}{"}, {"t", "a\\"}, {"u", "\"}{\""}}},
        {"nested as deep as the stores hold",
            LoopbackReply::text(
                std::string(platform::kMaxJsonNesting, '[') + std::string(platform::kMaxJsonNesting, ']'),
                "application/json"),
            true,
            Json::parse(
                std::string(platform::kMaxJsonNesting, '[') + std::string(platform::kMaxJsonNesting, ']'))},
        {"nested one level deeper",
            LoopbackReply::text(std::string(platform::kMaxJsonNesting + 1, '[')
                    + std::string(platform::kMaxJsonNesting + 1, ']'),
                "application/json"),
            false, nullptr},
        {"two objects back to back",
            LoopbackReply::text(R"({"result":"1","desc":"ok"}{"result":"0"})", "text/plain"), true,
            Json{{"result", "1"}, {"desc", "ok"}}},
        {"array as text/javascript", LoopbackReply::text("[1,2]", "text/javascript"), true, Json{1, 2}},
        {"text/json with charset", LoopbackReply::text(R"({"a":[]})", "text/json; charset=utf-8"), true,
            Json{{"a", Json::array()}}},
        {"GBK text", LoopbackReply::text("{\"desc\":\"\xbc\xd2\xd0\xa3\"}", "text/plain; charset=GBK"), true,
            Json{{"desc", "家校"}}},
        {"objects separated by a blank", LoopbackReply::text(R"({"a":"1"} {"b":"2"})", "text/plain"), false,
            nullptr},
        {"objects separated by a line break",
            LoopbackReply::text("{\"a\":\"1\"}\n{\"b\":\"2\"}", "text/plain"), false, nullptr},
        {"bare number", LoopbackReply::text("12", "application/json"), false, nullptr},
        {"bare text", LoopbackReply::text("\"ok\"", "application/json"), false, nullptr},
        {"null", LoopbackReply::text("null", "application/json"), false, nullptr},
        {"cut JSON", LoopbackReply::text(R"({"result":"1","data":[{"id":)", "text/plain"), false, nullptr},
        {"a stray byte reads as U+FFFD", LoopbackReply::text("{\"a\":\"x\xffy\"}", "text/plain"), true,
            Json{{"a", "x\xEF\xBF\xBDy"}}},
        {"HTML", LoopbackReply::text("<html>{\"a\":1}</html>", "text/html"), false, nullptr},
        {"no content type", LoopbackReply::text("{\"a\":1}", ""), false, nullptr},
        {"status 500", LoopbackReply::text(R"({"result":"0"})", "application/json", 500), false, nullptr},
    };
    for (auto& c : cases) {
        auto outcome = fetch(c.reply);
        EXPECT_TRUE(outcome->onMainThread) << c.name;
        if (c.succeeds) {
            // ASSERT and not EXPECT: without a success there is no value to compare.
            ASSERT_EQ(outcome->successes, 1) << c.name << ": " << outcome->error.message;
            EXPECT_EQ(outcome->value, c.value) << c.name;
        } else {
            EXPECT_EQ(outcome->successes, 0) << c.name;
            EXPECT_EQ(outcome->failures, 1) << c.name;
        }
    }
}

TEST_F(TolerantReaderTest, FailuresSayWhy)
{
    auto html = fetch(LoopbackReply::text("<html/>", "text/html; charset=utf-8"));
    // The accepted types are listed in sorted order, and the received one is shown without its
    // charset.
    EXPECT_EQ(html->error.message,
        "Expected content type (application/json, text/javascript, text/json, text/plain), got text/html");
    // The body is valid JSON of an accepted type, so the status alone causes this failure.
    auto status = fetch(LoopbackReply::text("{}", "application/json", 503));
    EXPECT_EQ(status->error.message, "Expected status code in (200-299), got 503");

    auto cut = fetch(LoopbackReply::text("{\"a\":", "text/plain"));
    ASSERT_EQ(cut->failures, 1);
    EXPECT_EQ(cut->error.code, NetError::ParseError);
    // The cast holds because the fixture's factory built this operation for a request that accepts
    // JSON.
    auto* operation = static_cast<TolerantJSONRequestOperation*>(cut->operation.get());
    EXPECT_TRUE(operation->JSONError().has_value());
    // The error handed to the block and the one kept by the operation must agree, as callers may
    // read either.
    EXPECT_EQ(operation->error()->message, cut->error.message);
    EXPECT_TRUE(operation->responseJSON().is_null());
}

TEST_F(TolerantReaderTest, ADeeplyNestedReplyFailsCleanly)
{
    // 160 KB of brackets would overflow the stack of anything that recursed through them.
    const std::string deep = std::string(80000, '[') + std::string(80000, ']');
    auto outcome = fetch(LoopbackReply::text(deep, "application/json"));
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.code, NetError::ParseError);
    EXPECT_EQ(outcome->error.message, "The reply is nested too deeply.");
    // Brackets inside texts do not count.
    const std::string quoted = "{\"a\":\"" + std::string(80000, '[') + "\"}";
    auto text = fetch(LoopbackReply::text(quoted, "application/json"));
    ASSERT_EQ(text->successes, 1);
    EXPECT_EQ(text->value["a"].get<std::string>().size(), 80000u);
}

TEST_F(TolerantReaderTest, ACompressedReplyExpandingPastTheLimitIsRefused)
{
    // A list of zeros one byte longer than the limit: about 9 KB of gzip on the wire.
    std::string zeros = "[0";
    // The text grows by two bytes a round and stops two short of an even limit; the last three
    // bytes then take it one past. With a limit of 10 it would stop at 8 and end at 11.
    while (zeros.size() + 2 < TolerantJSONRequestOperation::kMaxReplySize)
        zeros += ",0";
    zeros += ",0]";
    // Guards the sum above: an odd limit would end two bytes past it, and the test would no longer
    // sit right at the border.
    ASSERT_EQ(zeros.size(), TolerantJSONRequestOperation::kMaxReplySize + 1);
    LoopbackReply reply = LoopbackReply::text(zeros, "application/json");
    // Compression keeps the transfer small, so the limit has to be applied to the expanded size
    // and not to the bytes received.
    reply.gzip = true;
    auto outcome = fetch(reply);
    ASSERT_EQ(outcome->failures, 1) << "a reply of " << zeros.size() << " bytes was read";
    EXPECT_EQ(outcome->error.code, NetError::DataLengthExceedsMaximum);
    // Nothing of it is kept, and the next reply is read as usual.
    EXPECT_TRUE(outcome->operation->responseData().empty());
    auto next = fetch(LoopbackReply::json(Json{{"ok", 1}}));
    ASSERT_EQ(next->successes, 1);
}

// An empty body has nothing to parse, so a wrong content type is the only sign that it is no real
// answer.
TEST_F(TolerantReaderTest, EmptyRepliesAreHeldToTheContentTypes)
{
    auto html = fetch(LoopbackReply::text("", "text/html"));
    EXPECT_EQ(html->error.code, NetError::CannotDecodeContentData);
    EXPECT_EQ(html->error.message,
        "Expected content type (application/json, text/javascript, text/json, text/plain), got text/html");
    // A reply without a type is treated as application/octet-stream, which is not in the accepted
    // list, and the message names that type.
    auto untyped = fetch(LoopbackReply::text("", ""));
    EXPECT_EQ(untyped->error.message,
        "Expected content type (application/json, text/javascript, text/json, text/plain), got "
        "application/octet-stream");
}

// Cancels at the latest possible moment, when the reply has been processed and its callback is
// waiting for the main loop.
TEST_F(TolerantReaderTest, CancelledRequestCallsNeitherBlock)
{
    server.enqueue(LoopbackReply::text("{\"a\":1}", "text/plain"));
    int calls = 0;
    auto operation = client.postPath(
        "cmd", {}, [&](const auto&, const auto&) { ++calls; }, [&](const auto&, const auto&) { ++calls; });
    // The main loop must not turn here, or the success block would run before the cancel.
    ASSERT_TRUE(waitWithoutMainLoop([&] { return operation->isFinished(); }));
    // Being finished covers the transfer only. Draining this queue lets the processing end as
    // well, so the callback is already queued when cancel() is called.
    platform::HttpRequestOperation::processingQueue().drain();
    operation->cancel();
    // Runs what was queued; the callback must notice the cancel by itself and do nothing.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(TolerantReaderTest, ProcessesOnlyRequestsThatAskForJson)
{
    platform::HttpRequest request;
    // No Accept header is set yet, so the path's .json ending decides, and the query after it must
    // not hide that ending.
    request.url = "http://h/x/list.json?page=1";
    EXPECT_TRUE(TolerantJSONRequestOperation::canProcessRequest(request));
    request.url = "http://h/x/list";
    EXPECT_FALSE(TolerantJSONRequestOperation::canProcessRequest(request));
    // The path has no ending now, so the accepted type is what makes the difference.
    request.setHeader("Accept", "text/plain");
    EXPECT_TRUE(TolerantJSONRequestOperation::canProcessRequest(request));

    // A client asking for images gets raw data from the same factory.
    client.setDefaultHeader("Accept", "image/png");
    auto raw = fetch(LoopbackReply::text("PNG", "image/png"));
    ASSERT_EQ(raw->successes, 1);
    EXPECT_EQ(bytesOf(raw->value), "PNG");
}

// Uses the operation without a client: the caller builds the request, gets the blocks' arguments
// directly and has to call start().
TEST_F(TolerantReaderTest, StandaloneOperationHandsOverRequestResponseAndValue)
{
    // Replies are served in the order queued, so the first round succeeds and the second fails to
    // parse.
    server.enqueue(LoopbackReply::text(R"({"ret":1})", "application/json"));
    server.enqueue(LoopbackReply::text("oops", "text/plain"));
    platform::HttpRequest request;
    request.url = server.url("/lookup.json");
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        // A new wait for each round, since the signal of the first round is used up. Both blocks
        // get one, so either outcome ends the wait.
        MainLoopWait wait;
        auto operation = TolerantJSONRequestOperation::JSONRequestOperationWithRequest(
            request,
            [&seen, done = wait.signal()](const auto& sent, const auto& response, const Json& json) {
                seen.push_back(sent.url + " " + std::to_string(response.statusCode) + " " + json.dump());
                done();
            },
            [&seen, done = wait.signal()](
                const auto&, const auto& response, const NetError& error, const Json& json) {
                seen.push_back("failed " + std::to_string(response.statusCode) + " " + json.dump());
                done();
            });
        operation->start();
        ASSERT_TRUE(wait.wait());
    }
    // The failure still carries status 200, because the transfer went well and just the parsing
    // failed; its JSON is null.
    EXPECT_EQ(seen, (std::vector<std::string>{request.url + " 200 {\"ret\":1}", "failed 200 null"}));
}

TEST(TokenExpiryTest, NoticeFollowsOneSecondLater)
{
    auto& loop = platform::RunLoop::main();
    // With the manual clock, time moves only through advance(), so the test neither sleeps nor
    // depends on the machine's speed.
    loop.useManualClock(true);
    int notices = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "TokenDidExpired", [&](const auto&) { ++notices; });
    TolerantJSONRequestOperation operation(platform::HttpRequest{});
    operation.showMsg();
    // The steps add up to 1.1 seconds: nothing may come at 0.9, and one notice must have come once
    // the full second has passed.
    loop.advance(0.9);
    EXPECT_EQ(notices, 0);
    loop.advance(0.2);
    EXPECT_EQ(notices, 1);
    // The main loop is shared by the whole process, and later tests wait on it in real time.
    loop.useManualClock(false);
}

// The result is meant for a log, so input that cannot be written gives an empty text and no
// exception. That covers null, plain texts and bytes that are not valid UTF-8, also when they sit
// inside an object.
TEST(JSonHelperTest, WritesObjectsAndArraysOnly)
{
    EXPECT_EQ(JSonHelper::jsonStringFromObject(Json(nullptr)), "");
    EXPECT_EQ(JSonHelper::jsonStringFromObject(nullptr), "");
    EXPECT_EQ(JSonHelper::jsonStringFromObject(Json("text")), "");
    EXPECT_EQ(JSonHelper::jsonStringFromObject(Json(std::string("\xff"))), "");
    EXPECT_EQ(JSonHelper::jsonStringFromObject(Json{{"bad", std::string("\xff")}}), "");
    EXPECT_EQ(
        JSonHelper::jsonStringFromObject(Json{{"a", 1}, {"b", "家"}}), "{\n  \"a\": 1,\n  \"b\": \"家\"\n}");
    EXPECT_EQ(JSonHelper::jsonStringFromObject(Json::array()), "[]");
}

TEST(JSonHelperTest, LogTextStaysBoundedInSize)
{
    // Indentation would cost every line its depth in blanks: deep values are compact.
    Json deep = Json::array({"leaf"});
    // Starts at one level and wraps 149 times, giving 150 levels. At two blanks a level the
    // innermost line alone would need 300 blanks.
    for (int i = 1; i < 150; ++i)
        deep = Json::array({std::move(deep), "x"});
    const std::string compact = deep.dump();
    EXPECT_EQ(JSonHelper::jsonStringFromObject(deep), compact);
    // Long texts are cut, at a character boundary.
    Json big = Json::array({std::string(100000, 'a'), "家家家"});
    const std::string written = JSonHelper::jsonStringFromObject(big);
    // The cut falls within the 100000 one-byte letters, so exactly 65536 bytes are kept and the
    // three dots make 65539.
    EXPECT_EQ(written.size(), 64u * 1024 + 3);
    EXPECT_EQ(written.substr(written.size() - 3), "...");
    // Too deep to be a reply at all.
    Json tooDeep = 1;
    // The loop runs one time more than the limit, so the value is nested exactly one level too
    // deep.
    for (int i = 0; i <= platform::kMaxJsonNesting; ++i)
        tooDeep = Json::array({std::move(tooDeep)});
    EXPECT_EQ(JSonHelper::jsonStringFromObject(tooDeep), "");
}
