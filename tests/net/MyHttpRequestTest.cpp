/*
 * Drives the shared request client against a fake user centre and checks both the form that goes
 * out and the block that gets the answer. A test scripts a reply for a command type, stores or
 * clears the access token, makes the call, then turns the main loop until one of the two blocks
 * signals. The blocks record into the fixture, so results are read only after the wait. What was
 * sent is then read back from the fake.
 */
#include "core/MyHttpRequest.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/RunLoop.h"
#include "support/FakeCommandServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

using namespace hs;

using platform::Json;
using testsupport::FakeUserCenter;
using testsupport::LoopbackReply;

namespace {

// The blocks made here write to this object, so a test has to wait for its replies before it ends.
class MyHttpRequestTest : public testing::Test {
protected:
    FakeUserCenter centre;
    std::vector<std::pair<Json, Json>> successes;
    std::vector<platform::NetError> failures;
    // Sticky: the blocks combine into it with &=, so one call off the main thread leaves it false
    // for the rest of the test.
    bool onMainThread = true;

    // The stored token outlives a test, so it is cleared both before and after; otherwise the
    // absent-token test would depend on which test ran earlier.
    void SetUp() override { LoginerUtil::setSecret("accessToken", std::nullopt); }
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Records both arguments before calling done, so the entry is already there when the wait
    // returns.
    MyHttpRequest::Success success(const std::function<void()>& done)
    {
        return [this, done](const Json& reply, const Json& same) {
            onMainThread &= platform::RunLoop::main().isMainThread();
            successes.emplace_back(reply, same);
            done();
        };
    }
    MyHttpRequest::Fail fail(const std::function<void()>& done)
    {
        return [this, done](const platform::NetError& error) {
            onMainThread &= platform::RunLoop::main().isMainThread();
            failures.push_back(error);
            done();
        };
    }
};

} // namespace

TEST_F(MyHttpRequestTest, AsksForTheDataPlanWithTheServiceTokenAndNoTokenField)
{
    LoginerUtil::setSecret("accessToken", "svc-token");
    const Json reply{{"ret", 1}, {"msg", "ok"}, {"data", {{"flow", "100M"}}}};
    centre.on("getFreefunInfo", reply);
    // The fake now reports a problem in envelopeOk() if the extend field carries another token.
    centre.expectToken("svc-token");
    MainLoopWait wait;
    MyHttpRequest::sharedClient().GetLiuliang("13900000001", success(wait.signal()), fail(wait.signal()));
    ASSERT_TRUE(wait.wait());
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(successes[0].first, reply);
    EXPECT_EQ(successes[0].second, reply);
    EXPECT_TRUE(onMainThread);

    const auto command = centre.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_EQ(command.request.target, "/educloud_yl/api/clicentApi/terminal/");
    EXPECT_EQ(command.request.header("Accept"), "application/json");
    // The extend value changes with time and a random number, so it is compared with itself here;
    // envelopeOk() has checked its content. Comparing the whole form also proves that no token
    // field was sent.
    EXPECT_EQ(command.fields,
        (platform::FormFields{{"commandtype", "getFreefunInfo"}, {"dn", "13900000001"},
            {"origin", "G28R18X6.8.2"}, {"extend", command.extend}}));
}

TEST_F(MyHttpRequestTest, OrdersAPlanWithoutAStoredTokenUnderTheAbsentToken)
{
    centre.on("addPayOrder", Json{{"ret", 1}});
    centre.expectToken(std::nullopt);
    MainLoopWait wait;
    MyHttpRequest::sharedClient().GetOrder("13900000002", "F01", success(wait.signal()), fail(wait.signal()));
    ASSERT_TRUE(wait.wait());
    ASSERT_EQ(successes.size(), 1u);
    const auto command = centre.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    // With nothing stored, the literal text "(null)" is enciphered as the token, which differs
    // from an empty one.
    EXPECT_EQ(command.extendToken, "(null)");
    EXPECT_EQ(command.fields,
        (platform::FormFields{{"commandtype", "addPayOrder"}, {"phone", "13900000002"}, {"funcode", "F01"},
            {"isOrder", "1"}, {"origin", "G28R18X6.8.2"}, {"extend", command.extend}}));
}

TEST_F(MyHttpRequestTest, FailuresReachOnlyTheFailureBlockAndMissingBlocksAreSkipped)
{
    // Both the status and the content type are wrong here; the expected code shows that the status
    // decides.
    centre.on("getFreefunInfo",
        [](const auto&) { return LoopbackReply::text("<html>busy</html>", "text/html", 500); });
    MainLoopWait wait;
    MyHttpRequest::sharedClient().GetLiuliang("1", success(wait.signal()), fail(wait.signal()));
    ASSERT_TRUE(wait.wait());
    EXPECT_TRUE(successes.empty());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, platform::NetError::BadServerResponse);

    // No blocks at all: the request still goes out and nothing is called.
    MyHttpRequest::sharedClient().GetLiuliang("2", nullptr, nullptr);
    // The count includes the first request, so 2 means that the one without blocks has arrived.
    ASSERT_TRUE(MainLoopWait::until([&] { return centre.commandCount() == 2; }));
    // Until its reply has reached the main loop and run.
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(failures.size(), 1u);
}
