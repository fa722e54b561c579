// How replies reach the callers of the account clients: refusals as records,
// transport and reading failures as errors, always once and on the main loop;
// the mapper records; the review-account silence of the lucky draw; the paging
// cursor of the application list.
#include "clients/account/OAuthClient.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/SessionSignOut.h"
#include "clients/account/UserClient.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace hs;

using platform::Json;
using testsupport::FakeServiceTerminal;
using testsupport::FakeUserCenter;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Runs the main loop until the operation has delivered (or dropped) its reply:
// once delivered, nothing but the caller holds it.
void repliesWaitForDelivery(const platform::HttpRequestOperation::Ptr& operation)
{
    ASSERT_TRUE(operation);
    // The parameter is a reference and adds nothing to the count, so 1 means that only the
    // caller's pointer is left. A caller that keeps a second copy would make this wait run out.
    EXPECT_TRUE(MainLoopWait::until([&] { return operation->isFinished() && operation.use_count() == 1; }));
    platform::RunLoop::main().runUntilIdle();
}

// onMainThread starts true and is only ever and-ed, so a single delivery off the main thread
// leaves it false for good. The call count shows a reply that came twice or not at all.
struct RepliesOutcome {
    int calls = 0;
    bool onMainThread = true;
    std::optional<CallError::Kind> error; // nothing: a record
};

// Makes a callback that sorts one result into the two variables. It holds both by reference, so
// they must live until the reply has come. A record leaves the error empty, which is how the
// checks tell the two ends apart.
template<class T>
std::function<void(ServiceResult<T>)> recordInto(RepliesOutcome& outcome, std::optional<T>& record)
{
    return [&outcome, &record](ServiceResult<T> result) {
        ++outcome.calls;
        outcome.onMainThread &= platform::RunLoop::main().isMainThread();
        if (result)
            record = result.value();
        else
            outcome.error = result.error().kind;
    };
}

// The fakes are members, and the test framework builds a new fixture for each test, so replies and
// recorded commands start afresh.
class AccountRepliesTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    FakeUserCenter userCenter;
};

TEST_F(AccountRepliesTest, RefusalsAreRecordsAndBrokenRepliesAreFailures)
{
    using Kind = CallError::Kind;
    // The same body goes to three clients, so the refusal carries both result with desc and ret
    // with msg. The HTTP 500 has a readable body with result 1: the status must decide, not the
    // body. The cut JSON ends inside a string and so cannot be parsed.
    struct Case {
        const char* name;
        LoopbackReply reply;
        std::optional<Kind> kind; // nothing: the record
    } cases[] = {
        {"refusal",
            LoopbackReply::text(R"({"result":0,"ret":0,"desc":"密码错误","msg":"密码错误"})", "text/plain"),
            std::nullopt},
        {"HTTP 500", LoopbackReply::text(R"({"result":1})", "text/plain", 500), Kind::Transport},
        {"HTML page", LoopbackReply::text("<html>维护中</html>", "text/html"), Kind::Unreadable},
        {"cut JSON", LoopbackReply::text(R"({"result":1,"desc":"通)", "text/plain"), Kind::Unreadable},
        {"closed connection", LoopbackReply::closeConnection(), Kind::Transport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = [reply = c.reply](const ServiceCommand&) { return reply; };
        for (const char* command : {"login2", "getdentify"})
            terminal.on(command, answer);
        userCenter.on("login", answer);

        RepliesOutcome signedIn, coded, centre;
        std::optional<UserInfo> user;
        std::optional<ResultMsg> code;
        std::optional<Json> reply;
        MainLoopWait wait;
        auto signal = wait.signal();
        // Wraps a callback so that the signal comes after the result is recorded. The other way
        // round, the wait could end before the outcome was written.
        auto then = [signal](auto record) {
            return [record, signal](auto result) {
                record(std::move(result));
                signal();
            };
        };
        OAuthClient::sharedClient().signIn_other("teacher01", "123456", then(recordInto(signedIn, user)));
        UserClient::sharedClient().getdentify("teacher01", then(recordInto(coded, code)));
        OAuthClient_yunling::sharedClient().signIn_login("139", "pw", then(recordInto(centre, reply)));
        // One signal is due from each of the three calls. Running the loop dry afterwards gives a
        // second delivery the chance to show up in the call counts.
        ASSERT_TRUE(wait.wait(3));
        platform::RunLoop::main().runUntilIdle();

        for (const RepliesOutcome* outcome : {&signedIn, &coded, &centre}) {
            EXPECT_EQ(outcome->calls, 1);
            EXPECT_TRUE(outcome->onMainThread);
            // Both sides are optional, so this one line covers both ends: for the refusal, empty
            // equals empty, and for the others the kinds must match.
            EXPECT_EQ(outcome->error, c.kind);
        }
        if (!c.kind) {
            ASSERT_TRUE(user && code && reply);
            EXPECT_EQ(user->result, 0);
            EXPECT_EQ(user->desc, "密码错误");
            EXPECT_EQ(code->resultValue(), 0);
            EXPECT_EQ(code->desc, "密码错误");
            EXPECT_EQ((*reply)["msg"], "密码错误");
        }
    }
}

TEST_F(AccountRepliesTest, Login2StoresTheCurrentUserBeforeTheCallerSeesIt)
{
    // Clears the user first, so that one seen in the callback can only come from this sign-in. The
    // reply has result 0 and still names a user, who is expected to be stored all the same.
    SNUser::setCurrentUser(nullptr);
    terminal.on("login2", Json{{"result", 0}, {"desc", "账号已停用"}, {"id", 2001}, {"name", "王老师"}});
    std::shared_ptr<SNUser> seen;
    MainLoopWait wait;
    auto signal = wait.signal();
    OAuthClient::sharedClient().signIn_other("teacher01", "123456", [&](ServiceResult<UserInfo> result) {
        // Read inside the callback on purpose. A look after the wait would also pass if the user
        // were stored later than the caller was told.
        seen = SNUser::currentUser();
        EXPECT_TRUE(result.ok());
        signal();
    });
    ASSERT_TRUE(wait.wait());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->userId, 2001);
    EXPECT_EQ(seen->name, "王老师");
}

// What the completion of a mapper record heard: the record (or its absence) each
// time it ran, and how often the answer was JSON that is not the record.
template<class Record>
struct MapperOutcome {
    // A list of optionals keeps two cases apart: an empty list means the completion did not run, a
    // list with one empty entry means it ran without a record.
    std::vector<std::optional<Record>> completions;
    int withoutRecord = 0;
};

TEST_F(AccountRepliesTest, MapperRecordsComeWholeOrNotAtAll)
{
    // One count is the string "2" and has to arrive as the number 2. The version record below
    // likewise sends result and versionCode as strings.
    const Json counts{{"result", 1}, {"desc", ""}, {"homemsg_count", 1}, {"jobmsg_count", "2"},
        {"safemsg_count", 3}, {"notice_count", 4}, {"homework_count", 5}, {"score_count", 6},
        {"remark_count", 7}};
    const Json version{{"result", "1"}, {"version", "6.9.0"}, {"url", "http://example.org/app"},
        {"versionCode", "144801"}, {"forceUpdate", true}};

    // Registers the answer, fetches once and returns what was heard. The callbacks write to a
    // local by reference, so the function must not return before the delivery is over.
    auto fetchCounts = [&](const std::function<LoopbackReply(const ServiceCommand&)>& answer) {
        terminal.on("getnoticenum", answer);
        MapperOutcome<NoticeNumModel> seen;
        auto operation = OAuthClient::sharedClient().getNoticenumWithCompletion(
            [&](auto model) { seen.completions.push_back(model); }, [&] { ++seen.withoutRecord; });
        repliesWaitForDelivery(operation);
        return seen;
    };
    auto reply = [](const Json& value) {
        return [value](const ServiceCommand&) { return LoopbackReply::text(value.dump(), "text/plain"); };
    };

    auto whole = fetchCounts(reply(counts));
    ASSERT_EQ(whole.completions.size(), 1u);
    ASSERT_TRUE(whole.completions[0]);
    EXPECT_EQ(whole.completions[0]->jobmsg_count, 2u);
    EXPECT_EQ(whole.completions[0]->remark_count, 7u);
    EXPECT_EQ(whole.withoutRecord, 0);
    // JSON that is not the record calls the completion not at all: read as "no
    // record" it would pass for zero counts.
    for (const char* key : {"desc", "homemsg_count", "score_count", "result"}) {
        SCOPED_TRACE(key);
        // Works on a copy, so that each round lacks just the one key. A single missing field is
        // enough to refuse the whole record.
        Json lacking = counts;
        lacking.erase(key);
        auto seen = fetchCounts(reply(lacking));
        EXPECT_TRUE(seen.completions.empty());
        EXPECT_EQ(seen.withoutRecord, 1);
    }
    // The complete record inside an array is valid JSON but not the object asked for, so the
    // completion stays uncalled here too.
    EXPECT_TRUE(fetchCounts(reply(Json::array({counts}))).completions.empty());
    // No answer to read (a closed connection, a body that is no JSON): the
    // completion runs once, without a record.
    for (auto failing : std::vector<std::function<LoopbackReply(const ServiceCommand&)>>{
             [](const ServiceCommand&) { return LoopbackReply::closeConnection(); },
             [](const ServiceCommand&) { return LoopbackReply::text("<html>busy</html>", "text/plain"); }}) {
        auto seen = fetchCounts(failing);
        ASSERT_EQ(seen.completions.size(), 1u);
        EXPECT_FALSE(seen.completions[0]);
        EXPECT_EQ(seen.withoutRecord, 0);
    }

    auto check = [&](const Json& value) {
        terminal.on("uploadversion", reply(value));
        MapperOutcome<CheckVersionModel> seen;
        repliesWaitForDelivery(OAuthClient::sharedClient().checkVersion(
            [&](auto model) { seen.completions.push_back(model); }, [&] { ++seen.withoutRecord; }));
        return seen;
    };
    auto newer = check(version);
    ASSERT_EQ(newer.completions.size(), 1u);
    ASSERT_TRUE(newer.completions[0]);
    EXPECT_EQ(newer.completions[0]->url, "http://example.org/app");
    EXPECT_TRUE(newer.completions[0]->forceUpdate);
    EXPECT_TRUE(newer.completions[0]->isNewerThanRunningClient());
    Json same = version;
    // With the running client's own code the version must not count as newer: the comparison is
    // strict. The code is read from the configuration, so the case holds when that number changes.
    same["versionCode"] = ServerConfig::entry(ServerConfig::kClientVersionCode);
    auto current = check(same);
    ASSERT_EQ(current.completions.size(), 1u);
    ASSERT_TRUE(current.completions[0]);
    EXPECT_FALSE(current.completions[0]->isNewerThanRunningClient());
    Json lacking = version;
    // A missing forceUpdate is not taken as false: the record is refused, and the second callback
    // runs instead.
    lacking.erase("forceUpdate");
    auto unread = check(lacking);
    EXPECT_TRUE(unread.completions.empty());
    EXPECT_EQ(unread.withoutRecord, 1);
}

TEST_F(AccountRepliesTest, LuckyDrawStaysSilentForAReviewAccount)
{
    platform::UserDefaults::standard().setString(
        "KEY_loginName_NOW", platform::Deployment::value("REVIEW_LOGIN_NAME_1"));
    // A precondition: if the stored name did not count as a review account, the silence below
    // would prove nothing.
    ASSERT_TRUE(LoginerUtil::isHideForAppstores());
    for (const char* command : {"isMojinEnd", "getMojinMenu", "mojinChoujiang", "mojinChoujiang2",
             "getMojinResult", "myRewardResult"})
        userCenter.on(command, Json{{"ret", 1}, {"msg", "11,29,30"}});
    // Replaces the reply set in the loop above, so that a failed request is covered by the silence
    // as well as the answered ones.
    userCenter.on("getMojinMenu", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });

    auto& centre = OAuthClient_yunling::sharedClient();
    std::vector<std::string> heard;
    auto note = [&heard](const char* name) { return [&heard, name](auto) { heard.push_back(name); }; };
    // The requests are started together and waited for afterwards. The vector holds the only
    // pointer the test keeps to each operation, as the wait needs.
    std::vector<platform::HttpRequestOperation::Ptr> operations = {
        centre.isMojingEnd("139", "77", "0", 3, note("isMojinEnd")),
        centre.getMoJinMenu("139", "77", "0", 3, note("getMojinMenu (failing)")),
        centre.moJinChouJiang("139", "77", "0", 3, note("mojinChoujiang")),
        centre.getMOjinLeftTimes("139", "77", "0", 3, note("mojinChoujiang2")),
        centre.getMojinResult("139", "77", "0", 3, note("getMojinResult")),
        centre.getReward("139", "77", "0", "3", note("myRewardResult")),
    };
    for (const auto& operation : operations)
        repliesWaitForDelivery(operation);
    // Only the reward query reports back. The other five, the failing one among them, must leave
    // the list untouched.
    EXPECT_EQ(heard, std::vector<std::string>{"myRewardResult"});
    // The requests still go out (a request whose reused connection was closed
    // under it may go out twice: the transfer library tries it once more).
    for (const char* command : {"isMojinEnd", "getMojinMenu", "mojinChoujiang", "mojinChoujiang2",
             "getMojinResult", "myRewardResult"})
        EXPECT_FALSE(userCenter.commands(command).empty()) << command;

    // Any other login name hears every reply.
    platform::UserDefaults::standard().setString("KEY_loginName_NOW", "13900000001");
    heard.clear();
    repliesWaitForDelivery(centre.isMojingEnd("139", "77", "0", 3, note("isMojinEnd")));
    EXPECT_EQ(heard, std::vector<std::string>{"isMojinEnd"});
}

TEST_F(AccountRepliesTest, ApplicationListMovesItsCursorOnlyOnAFullPage)
{
    // Makes a page of consecutive ids: page(601, 10) runs from "601" to "610", so the last id of a
    // full page is first + 9.
    auto page = [](int first, int count) {
        Json rows = Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back({{"appId", std::to_string(first + i)}, {"appName", "应用"}});
        return Json{{"ret", 1}, {"data", rows}};
    };
    std::vector<Json> pages = {page(601, 10), page(611, 3), Json{{"ret", 0}, {"msg", "无"}}};
    size_t next = 0;
    // The handler refers to the list and the index instead of copying them, so the test can later
    // swap the pages and start over. Past the end the last page is repeated: the fourth request
    // gets the refusal again.
    userCenter.on("appList", [&](const ServiceCommand&) {
        return LoopbackReply::text(pages[std::min(next++, pages.size() - 1)].dump(), "text/plain");
    });
    auto& centre = OAuthClient_yunling::sharedClient();
    std::vector<std::string> cursorsSeenInCallbacks;
    // Each request is waited for before the next starts, because it sends the cursor that the one
    // before has left.
    for (int i = 0; i < 3; ++i)
        repliesWaitForDelivery(centre.getApplist("", "", "", "",
            [&](auto) { cursorsSeenInCallbacks.push_back(centre.lastMsgID().value_or("(none)")); }));
    std::vector<std::string> sent;
    for (const auto& command : userCenter.commands("appList"))
        sent.push_back(command.field("id"));
    // With no cursor the id sent is "0". The full page moves it to "610". The page of three does
    // not move it to "613", so the third request sends "610" again.
    EXPECT_EQ(sent, (std::vector<std::string>{"0", "610", "610"}));
    EXPECT_EQ(cursorsSeenInCallbacks, (std::vector<std::string>{"(none)", "610", "610"}))
        << "the caller hears the reply before the cursor moves";

    // The cursor was the user's: after a sign-out the next user's list starts over.
    SessionSignOut::closeSessions();
    EXPECT_FALSE(centre.lastMsgID());
    repliesWaitForDelivery(centre.getApplist("", "", "", "", [](auto) {}));
    EXPECT_EQ(userCenter.commands("appList").back().field("id"), "0");

    // A full page on its way at the sign-out moves no cursor for the next user.
    pages = {page(701, 10)};
    // Starts the index over, so that the next request gets the new full page.
    next = 0;
    auto pending = centre.getApplist("", "", "", "", [](auto) {});
    // Nothing runs the main loop between the request and this sign-out, so the reply can only be
    // delivered afterwards. If the late page still counted, the cursor would stand at "710".
    SessionSignOut::closeSessions();
    repliesWaitForDelivery(pending);
    EXPECT_FALSE(centre.lastMsgID());
}

} // namespace
