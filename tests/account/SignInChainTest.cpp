// The background sign-in chain against the fake terminal, user centre,
// community platform and chat server: what it stores, posts and opens for each
// account kind, bound or not, and where a refusal or a failed request leads.
#include "clients/account/SessionSignOut.h"
#include "clients/account/SignInChain.h"
#include "clients/community/CommunityClient.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/IMClient.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/CredentialStore.h"
#include "support/FakeChatServer.h"
#include "support/FakeCommandServer.h"
#include "support/FakeCommunityServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace hs;

using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Serves both "login2" and "getuserinfo". The token contains the account name, so a test can tell
// from a stored or sent token whose sign-in it came from.
Json signInChainUserReply(const std::string& name)
{
    return Json{{"result", 1}, {"desc", ""}, {"access_token", "svc-token-" + name}, {"expires_in", 3600},
        {"id", 2001}, {"name", name}, {"tel", "13800000001"}, {"grade", "3"}, {"type", "1"},
        {"clazzname", "一年级一班"}};
}

// Gives every counter the same value, so checking "score_count" alone is enough to see whether
// this reply was written.
Json signInChainCounts(int each)
{
    Json reply = {{"result", 1}, {"desc", ""}};
    for (const char* key : {"score_count", "homework_count", "homemsg_count", "jobmsg_count", "notice_count",
             "remark_count", "safemsg_count"})
        reply[key] = each;
    return reply;
}

// Holds four fake servers and starts the real chain against them. Tests replace single replies,
// call run(), and then read the stored values, the received commands and the counters the policy
// callbacks raise.
class SignInChainTest : public testing::Test {
protected:
    testsupport::FakeServiceTerminal terminal;
    testsupport::FakeUserCenter userCenter;
    testsupport::FakeCommunityServer community;
    testsupport::FakeChatServer chat;

    // These counters are raised by callbacks that point back to this fixture, so the chain has to
    // be finished and released before the fixture goes.
    int signInScreens = 0;
    int skins = 0;
    int refreshes = 0;
    int ends = 0;
    platform::ObserverToken refreshToken;
    // Kept after run() returns, so a test can go on asking whether the chain is still running.
    std::shared_ptr<SignInChain> chain;
    // Collects the console output from SetUp() on; it is not emptied between the cases of a test,
    // so a search covers all of them so far.
    std::string log;

    // Also called between the rows of the refusal test, where it brings back the good replies, so
    // it must stand being run more than once.
    void SetUp() override
    {
        refreshToken = platform::NotificationCenter::defaultCenter().addObserver(
            SignInChain::kRefreshNotification, [this](const auto&) { ++refreshes; });
        auto& defaults = platform::UserDefaults::standard();
        // The name and password with which the automatic sign-in starts, as if the user had
        // entered them earlier.
        defaults.setString("KEY_loginName_NOW", "teacher01");
        LoginerUtil::setPasswordNow("typed-pw");
        chat.setToken("chat-token");

        // Installs the whole table, so a test has to name just the reply it wants to be different.
        for (const auto& reply : goodReplies())
            reply.install(*this, reply.good);
        platform::Log::setCapture(&log);
    }

    void TearDown() override
    {
        // The capture writes into a member of this fixture and is switched off first. The tasks
        // still waiting in the main loop then run while the counters they may touch exist.
        platform::Log::setCapture(nullptr);
        chain.reset();
        platform::RunLoop::main().runUntilIdle();
    }

    // Bound or not is decided by "passwd" being there, not by the list: both forms carry the same
    // two rows. The second row has "isbind" as text and must be passed over.
    static Json bindingReply(bool bound)
    {
        Json reply = {{"ret", 1}, {"msg", ""},
            {"data",
                Json::array({{{"isbind", 1}, {"open_id", "open-1"}, {"user_type", 1}},
                    {{"isbind", "1"}, {"open_id", "open-text"}, {"user_type", 3}}})}};
        if (bound)
            reply["passwd"] = "bound-pw";
        return reply;
    }

    void bind(bool bound) { userCenter.on("getBindUserInfo", bindingReply(bound)); }

    // Every reply the chain reads, as a bound account gets it.
    struct GoodReply {
        char server; // 't'erminal, user 'c'entre, co'm'munity
        std::string name;
        // The undamaged body; SetUp() installs it, and the sweep derives its hostile shapes from
        // it.
        Json good;

        // Takes the body separately from the good one, so the sweep can send a damaged version
        // under the same command to the same server.
        void install(SignInChainTest& test, const Json& body) const
        {
            if (server == 't')
                test.terminal.on(name, body);
            else if (server == 'c')
                test.userCenter.on(name, body);
            else
                test.community.on(name, body);
        }
    };
    // SetUp() and the sweep both read this table. A command the chain starts to use has to be
    // added here, or it has no default reply and is left out of the sweep. Ids and types come as
    // text in some replies and as numbers in others.
    static std::vector<GoodReply> goodReplies()
    {
        return {
            {'t', "login2", signInChainUserReply("teacher01")},
            {'t', "getuserinfo", signInChainUserReply("teacher01")},
            {'t', "getnoticenum", signInChainCounts(2)},
            {'c', "updateQlnPass", Json{{"ret", 1}, {"msg", ""}}},
            {'c', "qryUcenterBindUserInfo",
                Json{{"ret", 1}, {"msg", ""}, {"token", "h-token"}, {"data", Json::array({{{"user_id", "u-9"}}})}}},
            {'c', "qryUserInfo",
                Json{{"ret", 1}, {"msg", ""},
                    {"data", {{"userId", "u-9"}, {"userType", "3"}, {"loginPass", "digest-9"}, {"picture", "p.png"}}}}},
            {'c', "login",
                Json{{"ret", 1}, {"msg", ""}, {"data", {{"token", "net-token"}, {"userId", "u-9"}, {"userType", 3}}}}},
            {'c', "queryQlnUserInfo", Json{{"ret", 1}, {"msg", ""}, {"userId", "teacher01"}, {"passwd", "bound-pw"}}},
            {'c', "getBindUserInfo", bindingReply(true)},
            {'m', "oauth/token", Json{{"access_token", "community-token"}, {"expires_in", "3600"}}},
            {'m', "api/account.getLoggedInUser",
                Json{{"id", "3001"}, {"name", "王老师"}, {"profile_url", "http://img/3001.png"}}},
            {'m', "api/userinfo.getuseridbyremoteid", Json{{"result", 1}, {"info", {{"userid", "3001"}}}}},
        };
    }

    // Runs one chain to its end before returning. What the chain sets off on the side, such as the
    // chat connection, may still be on its way, so tests wait for that themselves.
    void run(bool internet)
    {
        platform::UserDefaults::standard().setString("KEY_ISINTERNET", internet ? "1" : "0");
        SignInChain::Policy policy;
        policy.showSignIn = [this] { ++signInScreens; };
        policy.applySkin = [this] { ++skins; };
        policy.ended = [this] { ++ends; };
        chain = SignInChain::startAutomatic(std::move(policy));
        ASSERT_TRUE(MainLoopWait::until([&] { return !chain->running(); }));
    }

    // Turns any stored value into text: a number 9 reads "9" and a missing key "<null>", so one
    // comparison covers both type and absence.
    static std::string stored(const std::string& key)
    {
        return platform::describe(platform::UserDefaults::standard().objectForKey(key));
    }
};

TEST_F(SignInChainTest, AccountKindsBoundOrNotRunToTheirEnd)
{
    // A service account signs in with "login2" itself and an internet account does not; a bound
    // account adds one more. That gives 1 and 2 for the service account, 0 and 1 for the internet
    // account.
    struct Case {
        bool internet;
        bool bound;
        int login2Count;
        bool chatOpened;
    };
    for (const Case c : {Case{false, false, 1, false}, Case{false, true, 2, true},
             Case{true, false, 0, false}, Case{true, true, 1, true}}) {
        SCOPED_TRACE(std::string(c.internet ? "internet" : "service") + (c.bound ? " bound" : " unbound"));
        terminal.clear();
        userCenter.clear();
        // The counters belong to the fixture and would otherwise add up over the four cases.
        signInScreens = skins = refreshes = 0;
        auto& defaults = platform::UserDefaults::standard();
        // These keys would survive from the case before: after the bound service account,
        // "KEY_QLN_USERID" holds "3001", and the unbound case that follows expects it to be
        // missing. Secrets are kept apart from the defaults and have to be cleared through their
        // own call.
        for (const char* key :
            {"KEY_QLN_USERID", "userId_qln", "score_count", "accessToken_net", "currentUserId"})
            LoginerUtil::isSecretKey(key) ? LoginerUtil::setSecret(key, std::nullopt)
                                          : defaults.removeObjectForKey(key);
        bind(c.bound);
        // The chat server is not cleared between cases, so a new login is recognised by the count
        // growing.
        const size_t loginsBefore = chat.frames("login").size();

        run(c.internet);
        // The chat connection opens beside the chain and may log in after the chain has ended.
        if (c.chatOpened) {
            ASSERT_TRUE(MainLoopWait::until([&] { return chat.frames("login").size() > loginsBefore; }));
        }

        EXPECT_EQ(signInScreens, 0);
        EXPECT_EQ(terminal.commands("login2").size(), size_t(c.login2Count));
        EXPECT_EQ(userCenter.commands("getBindUserInfo").size(), 1u);
        EXPECT_EQ(refreshes, 1);
        // The result of the binding test is written in either case, "0" as well as "1", so a
        // missing value means that the test was not reached.
        EXPECT_EQ(stored("KEY_ISBINDING_SCHOOLPAPER"), c.bound ? "1" : "0");
        // Only a row whose "isbind" is the number 1 names the bound account.
        EXPECT_EQ(stored("KEY_OPENID"), "open-1");
        EXPECT_EQ(stored("user_type_qln"), "1");
        EXPECT_EQ(LoginerUtil::secretForKey("accessToken_net"), "net-token");
        // An internet account without a bound one keeps its own name as "tel", and there is no
        // service password to pass on to the user centre.
        if (c.internet && !c.bound) {
            EXPECT_EQ(stored("tel"), "teacher01");
            EXPECT_EQ(stored("user_id"), "u-9");
            EXPECT_EQ(userCenter.commands("updateQlnPass").size(), 0u);
        } else if (!c.internet) {
            EXPECT_EQ(stored("login_name"), "teacher01");
            EXPECT_EQ(stored("KEY_NOW_USERID"), "teacher01");
            EXPECT_EQ(stored("currentUserId"), "u-9");
            EXPECT_EQ(LoginerUtil::secretForKey("accessToken_h"), "h-token");
        }
        // The id comes from the community's replies, the name from the service account and the
        // count from "getnoticenum". All three depend on a bound account, so without one they must
        // stay missing.
        EXPECT_EQ(stored("KEY_QLN_USERID"), c.bound ? "3001" : "<null>");
        EXPECT_EQ(stored("userId_qln"), c.bound ? "teacher01" : "<null>");
        EXPECT_EQ(stored("score_count"), c.bound ? "2" : "<null>");
        EXPECT_EQ(skins, c.bound ? 1 : 0);
        // The counts go out under the service token the chain stored: the one it
        // replaced is refused, and that refusal would sign the user out. The user
        // centre's token is none, so an internet account waits for its bound sign-in.
        EXPECT_EQ(terminal.commands("getnoticenum").empty(), c.internet && !c.bound);
        for (const auto& counts : terminal.commands("getnoticenum"))
            EXPECT_EQ(counts.extendToken, "svc-token-teacher01");
        // A bound account ends with three sign-ins at once: its service password and token, and
        // the token for the chat.
        if (c.bound) {
            EXPECT_EQ(LoginerUtil::secretForKey("passwd_qln"), "bound-pw");
            EXPECT_EQ(LoginerUtil::accessToken(), "svc-token-teacher01");
            EXPECT_EQ(IMClient::sharedClient().imtoken(), "chat-token");
        }
        // Secrets stay out of the user-defaults store and the console.
        for (const char* key :
            {"accessToken", "accessToken_net", "login_password", "passwd_qln", "loginPass_md5"})
            EXPECT_FALSE(defaults.hasKey(key)) << key;
        // "svc-token" is the common start of the service tokens, so it finds the token of any
        // account.
        for (const char* secret : {"typed-pw", "bound-pw", "net-token", "svc-token", "digest-9"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

// Each row spoils one reply while the others stay good, with a bound account as SetUp() leaves it.
// The number is compared exactly, so a sign-in screen shown twice fails as well.
TEST_F(SignInChainTest, RefusalsAndFailedRequestsLeadToTheSignInScreenOrEndSilently)
{
    const Json refusedTerminal = {{"result", 0}, {"desc", "密码错误"}};
    const Json refusedCentre = {{"ret", 0}, {"msg", "no"}};
    struct Case {
        const char* name;
        bool internet;
        bool centre; // which server answers the command
        const char* command;
        bool transport;
        int signInScreens;
    };
    // A refusal and a lost connection can lead to different ends. "login2" refused brings up the
    // sign-in screen, while "login2" unreachable ends quietly. For "updateQlnPass" and the
    // internet "login" both bring it up, and for "queryQlnUserInfo" neither does.
    const std::vector<Case> cases = {
        {"login2 refused", false, false, "login2", false, 1},
        {"login2 unreachable", false, false, "login2", true, 0},
        {"updateQlnPass refused", false, true, "updateQlnPass", false, 1},
        {"updateQlnPass unreachable", false, true, "updateQlnPass", true, 1},
        {"qryUcenterBindUserInfo refused", false, true, "qryUcenterBindUserInfo", false, 1},
        {"qryUcenterBindUserInfo unreachable", false, true, "qryUcenterBindUserInfo", true, 0},
        {"getnoticenum unreachable", false, false, "getnoticenum", true, 1},
        {"qryUserInfo refused", false, true, "qryUserInfo", false, 1},
        {"qryUserInfo unreachable", false, true, "qryUserInfo", true, 0},
        {"login refused", true, true, "login", false, 1},
        {"login unreachable", true, true, "login", true, 1},
        {"getBindUserInfo refused", true, true, "getBindUserInfo", false, 1},
        {"getBindUserInfo unreachable", true, true, "getBindUserInfo", true, 1},
        {"queryQlnUserInfo refused", true, true, "queryQlnUserInfo", false, 0},
        {"queryQlnUserInfo unreachable", true, true, "queryQlnUserInfo", true, 0},
        {"getuserinfo unreachable", true, false, "getuserinfo", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInScreens = 0;
        // The two servers are different types, so both are cast to their common base to be chosen
        // in one expression.
        auto& server = c.centre ? static_cast<testsupport::FakeCommandServer&>(userCenter)
                                : static_cast<testsupport::FakeCommandServer&>(terminal);
        // The terminal reports a refusal in "result" and "desc", the user centre in "ret" and
        // "msg", so each needs its own form.
        const Json saved = c.centre ? refusedCentre : refusedTerminal;
        if (c.transport)
            server.on(c.command, [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
        else
            server.on(c.command, saved);
        run(c.internet);
        EXPECT_EQ(signInScreens, c.signInScreens);
        // Puts the good reply back for the command this row has spoiled, so the next row has a
        // single fault again.
        SetUp();
    }
}

TEST_F(SignInChainTest, CountsThatCannotBeReadAreNotWrittenAsZeros)
{
    // The 9 tells three outcomes apart: it stays when nothing is written, a reply that was read
    // gives 2, and counts taken as missing would give 0.
    platform::UserDefaults::standard().setObject("score_count", 9);
    Json lacking = signInChainCounts(2);
    lacking.erase("desc"); // the unread synchronisation reads it; the plain counts cannot
    terminal.on("getnoticenum", lacking);
    run(false);
    EXPECT_EQ(signInScreens, 0);
    // Shows that the counts were asked for, so the unchanged value does not come from a request
    // that was never sent.
    EXPECT_FALSE(terminal.commands("getnoticenum").empty());
    EXPECT_EQ(stored("score_count"), "9");
}

TEST_F(SignInChainTest, EmptyBindingListEndsWithoutTheBindingTest)
{
    // The reply is accepted and even has a "passwd", which elsewhere marks a bound account; the
    // empty list alone must stop the chain.
    userCenter.on("getBindUserInfo", Json{{"ret", 1}, {"msg", ""}, {"data", Json::array()}, {"passwd", "x"}});
    // Removed first, so the key being there afterwards would mean that the binding test had run.
    platform::UserDefaults::standard().removeObjectForKey("KEY_ISBINDING_SCHOOLPAPER");
    run(true);
    // The chain ends quietly: no refresh is posted and the user is not sent back to the sign-in
    // screen.
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(signInScreens, 0);
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("KEY_ISBINDING_SCHOOLPAPER"));
    EXPECT_TRUE(terminal.commands("login2").empty());
}

TEST_F(SignInChainTest, FailedCommunitySignInStillOpensTheChat)
{
    community.on("oauth/token", [](const auto&) { return LoopbackReply::closeConnection(); });
    // A picture from before, to show that the failed community sign-in leaves an empty string and
    // not the old value.
    Global::shareInstance().userHeadImageStr = "old.png";
    run(false);
    // The chat does not depend on the community's token, so it must log in all the same.
    ASSERT_TRUE(MainLoopWait::until([&] { return chat.frames("login").size() == 1; }));
    EXPECT_EQ(Global::shareInstance().userHeadImageStr, "");
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SignInChainTest, AMessageForTheLastUserArrivingDuringASwitchIsNotStoredForTheNext)
{
    run(false);
    // The chat connection of the first user has to be up, or the message pushed below would have
    // no one to reach.
    ASSERT_TRUE(MainLoopWait::until([&] { return IMClient::sharedClient().isLoggedIn(); }));
    ASSERT_EQ(stored("login_name"), "teacher01");
    ChatDetailDB store;
    store.createDataBase();
    // Looks up the messages from the sender "2009" that are filed under one login name. The same
    // sender is searched under both names.
    auto kept = [&](const std::string& loginName) { return store.findWithName("2009", loginName); };

    // Another account's name is written while the last user's chat connection
    // still lives, and a message for the last user arrives on it: the client
    // keeps it under the last user's name and lets that connection go.
    platform::UserDefaults::standard().setString("login_name", "teacher02");
    chat.push(
        Json{{"type", "message"}, {"from", {{"id", 2009}, {"name", "李老师"}}}, {"content", "给上一位用户"},
            {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "一年级1班"}});
    // Waits for either name, so a message filed under the wrong one is found at once and reported
    // by the checks below, not as a timeout.
    ASSERT_TRUE(MainLoopWait::until([&] { return !kept("teacher01").empty() || !kept("teacher02").empty(); }))
        << "the message never reached the client";
    // An ASSERT, because the next line takes the first element and needs one to be there.
    ASSERT_EQ(kept("teacher01").size(), 1u) << "the message was not kept for the last user";
    EXPECT_EQ(kept("teacher01").front().content, "给上一位用户");
    EXPECT_TRUE(kept("teacher02").empty()) << "the last user's message was stored for the new one";
    EXPECT_TRUE(MainLoopWait::until([&] { return !IMClient::sharedClient().hasConnection(); }))
        << "the last user's connection lives on";

    // The new account signs in and its chat session opens: its chats stay empty.
    platform::UserDefaults::standard().setString("KEY_loginName_NOW", "teacher02");
    // The policy is left empty; this part looks at the stored chats and needs none of the
    // callbacks.
    chain = SignInChain::startAutomatic(SignInChain::Policy());
    ASSERT_TRUE(MainLoopWait::until([&] { return !chain->running(); }));
    // The old connection was seen to go above, so being logged in now means the new user's
    // session.
    ASSERT_TRUE(MainLoopWait::until([&] { return IMClient::sharedClient().isLoggedIn(); }));
    EXPECT_EQ(stored("login_name"), "teacher02");
    // The answer comes through a callback. The optional keeps "not answered yet" apart from an
    // answer with no rows, which is the result expected here.
    std::optional<std::vector<ChatDetailInfo>> rows;
    store.fetchRecentFriendChat("teacher02", [&](std::vector<ChatDetailInfo>& list) { rows = list; });
    ASSERT_TRUE(MainLoopWait::until([&] { return rows.has_value(); }));
    EXPECT_TRUE(rows->empty()) << "the last user's message was stored for the new one";
}

TEST_F(SignInChainTest, ASignOutDuringTheBackgroundSignInStopsItAtItsNextStep)
{
    // The community grant is on its way when the user signs out.
    community.on("oauth/token", [](const auto&) {
        LoopbackReply reply = LoopbackReply::json({{"access_token", "community-token"}, {"expires_in", "3600"}});
        // Long enough for the sign-out below to come before the reply.
        reply.delaySeconds = 0.3;
        return reply;
    });
    int ended = 0;
    // Counts "ended" in a local variable and sets no skin callback, which is why the chain is
    // started here and not through run().
    SignInChain::Policy policy;
    policy.showSignIn = [this] { ++signInScreens; };
    policy.ended = [&] { ++ended; };
    chain = SignInChain::startAutomatic(std::move(policy));
    // The request must be out before the user leaves; an earlier sign-out would test a different
    // step.
    ASSERT_TRUE(MainLoopWait::until([&] { return !community.calls("oauth/token").empty(); }));
    SessionSignOut::closeSessions();

    ASSERT_TRUE(MainLoopWait::until([&] { return !chain->running(); }));
    // Until the grant's reply has come (or its request was dropped) and run.
    ASSERT_TRUE(testsupport::settleRequests());
    // The chain still reports its end, and does so once, although it was cut short.
    EXPECT_EQ(ended, 1);
    // The user has just signed out on purpose, so the chain must not bring up a sign-in screen of
    // its own.
    EXPECT_EQ(signInScreens, 0);
    EXPECT_FALSE(CommunityClient::sharedClient().access_token()) << "the grant signed the user in again";
    EXPECT_FALSE(CommunityClient::sharedClient().userInfo());
    EXPECT_FALSE(IMClient::sharedClient().imtoken()) << "the chat session was opened for the user who left";
    // Not even the request for a chat token may have been made.
    EXPECT_TRUE(chat.requests("/api/login").empty());
}

} // namespace

// Every reply of the chain in every hostile shape (one test per server, so the
// three run side by side): the chain always ends, once, and nothing escapes a
// main-loop task (which fails the test).
class SignInChainSweepTest : public SignInChainTest {
protected:
    // One automatic chain run with one reply in one hostile shape.
    struct SweepRun {
        // The name of the damaged command and the way it was damaged, used in the failure messages
        // and to choose which runs are made.
        std::string shape;
        bool internet;
        bool running;
        int ends;
        int signInScreens;
    };

    // Collects what each run did and leaves the judging to the tests, since the three servers have
    // different rules for the sign-in screen.
    std::vector<SweepRun> sweep(char server)
    {
        testsupport::HostileReplySweep sweep;
        // Takes the table's entries for one server. The callback keeps its own copy of the entry,
        // because it is called later, when the loop and its temporary list are gone.
        for (const auto& reply : goodReplies())
            if (reply.server == server)
                sweep.point(reply.name, reply.good, [this, reply](const Json& body) { reply.install(*this, body); });
        std::vector<SweepRun> runs;
        sweep.run([&](const std::string& shape) {
            // The service account's chain reads every reply; the internet account's
            // reads its own sign-in reply differently.
            for (bool internet : {false, true}) {
                // Tests for a prefix: rfind() from position 0 gives 0 when the shape starts with
                // "login —". The space keeps "login2" out. The terminal and the community have no
                // such command, so their sweeps run the service account alone.
                if (internet && shape.rfind("login —", 0) != 0)
                    continue;
                // Reset for each run, so the counts recorded below belong to one chain.
                ends = signInScreens = 0;
                run(internet);
                // Lets tasks that are still waiting run before the counts are taken, so that a
                // chain ending a second time is noticed.
                platform::RunLoop::main().runUntilIdle();
                // Recorded before the chain is released, as running() is read from it.
                runs.push_back({shape, internet, chain->running(), ends, signInScreens});
                chain.reset();
            }
        });
        return runs;
    }

    // Marks the internet runs, because the same shape of "login" is run for both account kinds.
    static std::string named(const SweepRun& run) { return run.shape + (run.internet ? " (internet)" : ""); }
};

TEST_F(SignInChainSweepTest, EveryHostileTerminalReplyEndsTheChain)
{
    const auto runs = sweep('t');
    // With no runs the loop would check nothing and the test would pass.
    ASSERT_FALSE(runs.empty());
    for (const SweepRun& r : runs) {
        EXPECT_FALSE(r.running) << named(r);
        EXPECT_EQ(r.ends, 1) << named(r);
        // Whether the sign-in screen comes up depends on the reply and its shape, so none and one
        // are both accepted; a second one is not.
        EXPECT_LE(r.signInScreens, 1) << named(r);
    }
}

TEST_F(SignInChainSweepTest, EveryHostileUserCentreReplyEndsTheChain)
{
    const auto runs = sweep('c');
    ASSERT_FALSE(runs.empty());
    for (const SweepRun& r : runs) {
        EXPECT_FALSE(r.running) << named(r);
        // Covers a chain that never ends as well as one that reports its end twice.
        EXPECT_EQ(r.ends, 1) << named(r);
        EXPECT_LE(r.signInScreens, 1) << named(r);
        // The internet account's sign-in reply that is no object refuses it: the sign-in screen comes back.
        if (r.internet && r.shape.rfind("login — top level", 0) == 0) {
            EXPECT_EQ(r.signInScreens, 1) << named(r);
        }
    }
}

TEST_F(SignInChainSweepTest, EveryHostileCommunityReplyEndsTheChain)
{
    const auto runs = sweep('m');
    ASSERT_FALSE(runs.empty());
    for (const SweepRun& r : runs) {
        // A run that was still waiting when its time was up is recorded as running and fails here
        // under its own name.
        EXPECT_FALSE(r.running) << named(r);
        EXPECT_EQ(r.ends, 1) << named(r);
        // The community sign-in is a side branch: its failure signs nobody out.
        EXPECT_EQ(r.signInScreens, 0) << named(r);
    }
}
