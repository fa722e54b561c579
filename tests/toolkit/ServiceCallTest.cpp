// Typed service calls: every way a reply can go arrives as its own kind, once,
// on the main loop, with the record read from the reply.
#include "core/ServerConfig.h"
#include "core/ServiceHttpClient.h"
#include "net/NetTestSupport.h"
#include "platform/foundation/JsonMapper.h"
#include "platform/foundation/RunLoop.h"
#include "support/FakeCommandServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

using namespace hs;

using platform::Json;
using testsupport::FakeServiceTerminal;
using testsupport::LoopbackReply;

namespace {

// Sends typed calls to a fake terminal and sorts what comes back into success, transport failure,
// unreadable reply or refusal. The fixture's `run` makes one call, spins the main loop until the
// result has come and everything has settled, and returns all deliveries with a flag for the
// thread they came on. The record types show two ways to read a reply: a lenient one that always
// yields a record, and a mapped one that may yield none. The last tests deal with threads: where
// the reader runs, and what a cancel does to a reply already received.
struct Notice {
    std::string title;
    long long id = 0;
    static Notice fromDict(const Json& dict)
    {
        // Accepts an id sent as text or as a number: "7" and 7 both give 7. A reply without an id
        // still makes a record.
        return {platform::jsonText(dict, "title"), platform::jsonInt(dict, "id")};
    }
};

// A record the mapper reads: a reply without one of its fields is no record.
struct NoticeCount {
    long long count = 0;
    static std::optional<NoticeCount> fromDict(const Json& dict)
    {
        // Built once and shared by later calls. Readers run off the main thread, and C++
        // guarantees that a function-local static is initialised by one thread only.
        static const platform::JsonMapper schema = platform::JsonMapper().integer("count");
        auto mapped = schema.map(dict);
        if (!mapped)
            return std::nullopt;
        // The mapper has already turned the field into a number, so a count sent as "12" can be
        // fetched as an integer here.
        return NoticeCount{(*mapped)["count"].get<long long>()};
    }
};

// What one call delivered. A list rather than a single result, so that a repeated delivery shows
// up as a size of 2.
template<class T>
struct Outcome {
    std::vector<ServiceResult<T>> results;
    // Starts true and is combined with `&=`, so one delivery on another thread leaves it false
    // whatever follows.
    bool onMainThread = true;
};

class ServiceCallTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    ServiceHttpClient client{ServerConfig::kTerminalBaseURL, "application/json"};

    // Runs one call to its end and past every step it took, so a second delivery would show.
    template<class T>
    Outcome<T> run(const std::string& command, ResultCheck check, ReplyReader<T> reader = recordReader<T>())
    {
        // The callback holds a reference to this local, so the function must not return while a
        // delivery could still come.
        Outcome<T> outcome;
        MainLoopWait wait;
        auto signal = wait.signal();
        client.call<T>(
            ServiceHttpClient::Command::terminal(command, {{"page", "1"}}, std::string()), check,
            [&outcome, signal](ServiceResult<T> result) {
                outcome.onMainThread &= platform::RunLoop::main().isMainThread();
                outcome.results.push_back(std::move(result));
                signal();
            },
            std::move(reader));
        // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions returning
        // void. After a timeout the caller's check on the number of results fails as well.
        EXPECT_TRUE(wait.wait());
        EXPECT_TRUE(MainLoopWait::untilSettled());
        return outcome;
    }
};

TEST_F(ServiceCallTest, EveryOutcomeArrivesOnceAsItsKind)
{
    using Kind = CallError::Kind;
    // The cases follow the order of the checks. HTTP 500 is a transport failure even though its
    // body says result 1. HTML is unreadable whether or not the content type admits it, and so is
    // a bare 1, which is valid JSON but no object. A readable object without a result counts as
    // refused, and success may be "1" or 1.
    struct Case {
        const char* name;
        LoopbackReply reply;
        std::optional<Kind> kind; // nothing: success
    } cases[] = {
        {"closed connection", LoopbackReply::closeConnection(), Kind::Transport},
        {"HTTP 500", LoopbackReply::text("{\"result\":\"1\"}", "text/plain", 500), Kind::Transport},
        {"HTML page", LoopbackReply::text("<html><body>维护中</body></html>", "text/html"), Kind::Unreadable},
        {"HTML sent as text", LoopbackReply::text("<html></html>", "text/plain"), Kind::Unreadable},
        {"cut JSON", LoopbackReply::text("{\"result\":\"1\",\"title\":\"通", "text/plain"), Kind::Unreadable},
        {"a bare number", LoopbackReply::text("1", "text/plain"), Kind::Unreadable},
        {"refused", LoopbackReply::json({{"result", 0}, {"desc", "班级不存在"}}), Kind::Refused},
        {"result 2", LoopbackReply::json({{"result", "2"}, {"desc", "无权限"}}), Kind::Refused},
        {"no result", LoopbackReply::json({{"title", "通知"}}), Kind::Refused},
        {"success", LoopbackReply::json({{"result", "1"}, {"title", "通知"}, {"id", "7"}}), std::nullopt},
        {"success, numeric result", LoopbackReply::json({{"result", 1}, {"title", "通知"}, {"id", 7}}),
            std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler takes its own copy of the reply and replaces the one installed by the
        // previous case.
        terminal.on("getnotice", [reply = c.reply](const auto&) { return reply; });
        auto outcome = run<Notice>("getnotice", ResultCheck::ResultIsOne);
        // Asserted before `results[0]` is touched, which would be out of bounds if nothing had
        // come.
        ASSERT_EQ(outcome.results.size(), 1u);
        EXPECT_TRUE(outcome.onMainThread);
        const auto& result = outcome.results[0];
        if (!c.kind) {
            ASSERT_TRUE(result.ok()) << result.error().netError.message;
            EXPECT_EQ(result->title, "通知");
            EXPECT_EQ(result->id, 7);
            continue;
        }
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, *c.kind) << result.error().netError.message;
    }
}

TEST_F(ServiceCallTest, RefusalCarriesResultAndDescription)
{
    terminal.on("getnotice", Json{{"result", 0}, {"desc", "班级不存在"}});
    auto outcome = run<Notice>("getnotice", ResultCheck::ResultIsOne);
    ASSERT_EQ(outcome.results.size(), 1u);
    const CallError& error = outcome.results[0].error();
    EXPECT_TRUE(error.isRefused());
    // The server sent the number 0; the error keeps it as text, so callers compare strings
    // whichever form was sent.
    EXPECT_EQ(error.result, "0");
    EXPECT_EQ(error.desc, "班级不存在");
    // The whole reply stays available on the error, for fields beyond the two that are copied out.
    EXPECT_EQ(error.reply["desc"], "班级不存在");
}

TEST_F(ServiceCallTest, TransportFailureKeepsTheNetError)
{
    terminal.on("getnotice", [](const auto&) { return LoopbackReply::text("busy", "text/plain", 503); });
    auto outcome = run<Notice>("getnotice", ResultCheck::ResultIsOne);
    ASSERT_EQ(outcome.results.size(), 1u);
    EXPECT_TRUE(outcome.results[0].error().isTransport());
    EXPECT_EQ(outcome.results[0].error().netError.code, platform::NetError::BadServerResponse);
}

TEST_F(ServiceCallTest, CallersThatJudgeTheResultGetTheRawReply)
{
    // The same result 2 is a refusal under `ResultIsOne`. With `None` the call succeeds and hands
    // over the reply unchanged, leaving the judgement to the caller.
    const Json reply{{"result", "2"}, {"desc", "已签到"}};
    terminal.on("sign", reply);
    auto outcome = run<Json>("sign", ResultCheck::None);
    ASSERT_EQ(outcome.results.size(), 1u);
    ASSERT_TRUE(outcome.results[0].ok());
    EXPECT_EQ(outcome.results[0].value(), reply);
}

TEST_F(ServiceCallTest, MappedRecordsThatLackAFieldAreUnreadable)
{
    terminal.on("count", Json{{"result", "1"}, {"count", "12"}});
    auto good = run<NoticeCount>("count", ResultCheck::ResultIsOne);
    ASSERT_TRUE(good.results.at(0).ok());
    EXPECT_EQ(good.results[0]->count, 12);

    // Passes the result check but lacks the mapped field, so the failure comes from the reader:
    // unreadable, not refused.
    terminal.on("count", Json{{"result", "1"}});
    auto bad = run<NoticeCount>("count", ResultCheck::ResultIsOne);
    ASSERT_EQ(bad.results.size(), 1u);
    EXPECT_TRUE(bad.results[0].error().isUnreadable());
}

TEST_F(ServiceCallTest, ListsAreReadElementByElement)
{
    terminal.on("list",
        Json{{"result", "1"}, {"list", {{{"title", "甲"}, {"id", 1}}, {{"title", "乙"}, {"id", 2}}}}});
    // The reader is passed explicitly because the records sit under a key of the reply instead of
    // being the reply itself.
    auto outcome = run<std::vector<Notice>>("list", ResultCheck::ResultIsOne, listReader<Notice>("list"));
    ASSERT_TRUE(outcome.results.at(0).ok());
    ASSERT_EQ(outcome.results[0]->size(), 2u);
    EXPECT_EQ(outcome.results[0].value()[1].title, "乙");

    // A list that is not a list is no page; an absent one is an empty page.
    terminal.on("list", Json{{"result", "1"}, {"list", "none"}});
    EXPECT_TRUE(run<std::vector<Notice>>("list", ResultCheck::ResultIsOne, listReader<Notice>("list"))
                    .results.at(0)
                    .error()
                    .isUnreadable());
    terminal.on("list", Json{{"result", "1"}});
    auto empty = run<std::vector<Notice>>("list", ResultCheck::ResultIsOne, listReader<Notice>("list"));
    ASSERT_TRUE(empty.results.at(0).ok());
    EXPECT_TRUE(empty.results[0]->empty());
}

TEST_F(ServiceCallTest, RecordsAreReadOffTheMainThread)
{
    terminal.on("getnotice", Json{{"result", "1"}, {"title", "通知"}});
    // Optional, so that a reader that never ran is not mistaken for one that ran on the right
    // thread.
    std::optional<bool> readOnMain;
    auto outcome = run<Notice>("getnotice", ResultCheck::ResultIsOne, [&readOnMain](const Json& reply) {
        readOnMain = platform::RunLoop::main().isMainThread();
        return std::optional<Notice>(Notice::fromDict(reply));
    });
    ASSERT_TRUE(outcome.results.at(0).ok());
    ASSERT_TRUE(readOnMain.has_value());
    EXPECT_FALSE(*readOnMain);
}

// Cancelled at once, or once its reply has reached the network thread and
// waits for the main loop (which does not run in between).
TEST_F(ServiceCallTest, ACancelledCallNeverCompletes)
{
    terminal.on("getnotice", Json{{"result", "1"}});
    // The first round cancels straight after the call is made, the second after the operation has
    // finished but before its completion could run.
    for (const bool replyOnItsWay : {false, true}) {
        SCOPED_TRACE(replyOnItsWay ? "its reply on its way to the main loop" : "at once");
        int calls = 0;
        auto operation
            = client.call<Json>(ServiceHttpClient::Command::terminal("getnotice", {}, std::string()),
                ResultCheck::None, [&calls](ServiceResult<Json>) { ++calls; });
        ASSERT_TRUE(operation);
        if (replyOnItsWay) {
            // Waits without turning the main loop, so the completion stays queued and the cancel
            // below still gets in ahead of it.
            ASSERT_TRUE(waitWithoutMainLoop([&] { return operation->isFinished(); }));
        }
        operation->cancel();
        // Until every request has ended and what it posted has run.
        ASSERT_TRUE(MainLoopWait::untilSettled());
        EXPECT_EQ(calls, 0);
    }
}

} // namespace
