// The unread-count synchronisation of the sign-in: replies of "getnoticenum"
// in sequence, and what the per-user counters, their last-taken counts and
// Global hold after each.
#include "clients/classspace/AlbumClient.h"
#include "core/Global.h"
#include "core/LearningPartnerMarks.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <string>
#include <vector>

using namespace hs;

using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

class UnreadSyncTest : public testing::Test {
protected:
    testsupport::FakeServiceTerminal terminal;

    void SetUp() override
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("type", "1");
        defaults.setString("login_name", "teacher01");
        auto user = std::make_shared<SNUser>();
        user->userId = 2001;
        user->name = "王老师";
        SNUser::setCurrentUser(user);
        Global& global = Global::shareInstance();
        global.czbs_count = global.tgjy_count = global.qkt_count = global.efd_count = 0;
    }
    void TearDown() override { SNUser::setCurrentUser(nullptr); }

    // One synchronisation with this reply; `item` "1" waits for the callback, any
    // other item for the delivery.
    void sync(const Json& reply, const std::string& item = "1")
    {
        terminal.on("getnoticenum", reply);
        MainLoopWait wait;
        auto signal = wait.signal();
        auto operation = AlbumClient::sharedClient().GainnoticeItem(item, [signal](auto) { signal(); });
        if (item == "1") {
            ASSERT_TRUE(wait.wait());
        } else {
            ASSERT_TRUE(
                MainLoopWait::until([&] { return operation->isFinished() && operation.use_count() == 1; }));
            platform::RunLoop::main().runUntilIdle();
            EXPECT_EQ(wait.count(), 0) << "no callback for an item other than \"1\"";
        }
    }

    static Json stored(const std::string& key)
    {
        return platform::UserDefaults::standard().objectForKey(key);
    }
};

TEST_F(UnreadSyncTest, RepliesInSequence)
{
    struct Step {
        Json reply;
        std::string item;
        // kind: {counter, last taken} as stored
        std::map<std::string, std::pair<Json, Json>> expected;
    };
    const std::vector<Step> steps = {
        // Seeding: both keys hold the reply's value as it came.
        {{{"result", 1}, {"desc", ""}, {"homework_count", 3}, {"notice_count", "2"}, {"jobmsg_count", 4},
             {"contact_teacher_count", 5}},
            "1", {{"homework_count", {3, 3}}, {"notice_count", {"2", "2"}}, {"jobmsg_count", {4, 4}}}},
        // Growth by the rise only: 5 after 3 with the counter lowered to 1 gives "3".
        {{{"result", 1}, {"homework_count", 5}, {"notice_count", "2"}, {"jobmsg_count", "6"}}, "1",
            {{"homework_count", {"3", 5}}, {"notice_count", {"2", "2"}}, {"jobmsg_count", {"6", "6"}}}},
        // A drop changes nothing, also not the mark; a refusal is processed like any reply.
        {{{"result", 0}, {"homework_count", 2}, {"notice_count", 1}}, "1",
            {{"homework_count", {"3", 5}}, {"notice_count", {"2", "2"}}}},
        // The rise after a drop counts only above the mark; another item still syncs.
        {{{"result", 1}, {"homework_count", "6"}, {"notice_count", 3}}, "0",
            {{"homework_count", {"4", "6"}}, {"notice_count", {"3", 3}}}},
    };
    int number = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE("reply " + std::to_string(++number));
        if (number == 2)
            platform::UserDefaults::standard().setString("homework_count2001", "1"); // a box lowered it
        sync(step.reply, step.item);
        for (const auto& [kind, values] : step.expected) {
            EXPECT_EQ(stored(kind + "2001"), values.first) << kind;
            EXPECT_EQ(stored(kind + "20011"), values.second) << kind;
        }
    }
    Global& global = Global::shareInstance();
    EXPECT_EQ(global.homework_count, "4");
    EXPECT_EQ(global.notice_count, "3");
    EXPECT_EQ(global.jobmsg_count, "6");
    EXPECT_EQ(global.contact_teacher_count, "");
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("firstStartsteacher01"));
}

TEST_F(UnreadSyncTest, SeedingCopiesIntoGlobalAndRaisesThePartnerBadges)
{
    Global& global = Global::shareInstance();
    sync({{"result", 1}, {"homework_count", 3}, {"voice_homework_count", "1"}, {"safemsg_count", 0},
        {"contact_teacher_count", 2}});
    EXPECT_EQ(global.homework_count, "3");
    EXPECT_EQ(global.voice_homework_count, "1");
    EXPECT_EQ(global.safemsg_count, "0");
    EXPECT_EQ(global.contact_teacher_count, "2");
    EXPECT_EQ(global.score_count, "") << "a missing count stays absent";
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("score_count2001"));
    EXPECT_EQ(stored("contact_teacher_count"), 2);
    EXPECT_EQ(
        (std::vector<long long>{global.czbs_count, global.tgjy_count, global.qkt_count, global.efd_count}),
        (std::vector<long long>{1, 1, 1, 0}));

    // An entry opened (its first click kept) is not raised again by later replies.
    auto& defaults = platform::UserDefaults::standard();
    const std::string login = defaults.stringForKey("login_name");
    defaults.setBool(LearningPartnerMarks::firstClickKey(LearningPartnerMarks::Partner::GrowthHelper, login), true);
    global.czbs_count = 0;
    sync({{"result", 1}, {"homework_count", 4}});
    EXPECT_EQ(global.czbs_count, 0);
    EXPECT_EQ(global.homework_count, "4");

    // After a restart (the counters start at 0), the entries not opened yet are new again.
    global.czbs_count = global.tgjy_count = global.qkt_count = 0;
    sync({{"result", 1}, {"homework_count", 4}});
    EXPECT_EQ((std::vector<long long>{global.czbs_count, global.tgjy_count, global.qkt_count}),
        (std::vector<long long>{0, 1, 1}));
}

TEST_F(UnreadSyncTest, CallerHearsTheReplyBeforeTheCountersChange)
{
    sync({{"result", 1}, {"homework_count", 3}});
    terminal.on("getnoticenum", Json{{"result", 1}, {"desc", "ok"}, {"homework_count", 7}});
    MainLoopWait wait;
    auto signal = wait.signal();
    Json seen;
    AlbumClient::sharedClient().GainnoticeItem("1", [&](ServiceResult<ResultMsg> result) {
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->desc, "ok");
        seen = stored("homework_count2001");
        signal();
    });
    ASSERT_TRUE(wait.wait());
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(stored("homework_count2001"), "7");
}

TEST_F(UnreadSyncTest, NewUserIdUnderASeededLoginNameStartsFromTheServerCounts)
{
    sync({{"result", 1}, {"homework_count", 3}});
    SNUser::currentUser()->userId = 2002;
    sync({{"result", 1}, {"homework_count", 3}});
    EXPECT_EQ(stored("homework_count2002"), "3");
    EXPECT_EQ(stored("homework_count20021"), 3);
}

TEST_F(UnreadSyncTest, CountsArrivingAfterTheirUserLeftChangeNoCounter)
{
    sync({{"result", 1}, {"homework_count", 3}});
    // The next counts come once the test lets them; another user signs in meanwhile.
    auto letCountsGo = std::make_shared<std::promise<void>>();
    terminal.on("getnoticenum", [gate = letCountsGo->get_future().share()](const ServiceCommand&) {
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return LoopbackReply::json({{"result", 1}, {"homework_count", 9}});
    });
    MainLoopWait wait;
    auto signal = wait.signal();
    AlbumClient::sharedClient().GainnoticeItem("1", [signal](auto) { signal(); });
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 2; }));
    platform::UserDefaults::standard().setString("login_name", "teacher02");
    SNUser::currentUser()->userId = 2002;
    const std::string before = Global::shareInstance().homework_count;
    letCountsGo->set_value();
    ASSERT_TRUE(wait.wait());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("homework_count2002"));
    EXPECT_EQ(Global::shareInstance().homework_count, before);
    EXPECT_EQ(stored("homework_count2001"), 3);
}

TEST_F(UnreadSyncTest, FailureChangesNoCounter)
{
    sync({{"result", 1}, {"homework_count", 3}});
    terminal.on(
        "getnoticenum", [](const ServiceCommand&) { return LoopbackReply::text("<html/>", "text/html"); });
    std::optional<CallError> error;
    MainLoopWait wait;
    auto signal = wait.signal();
    AlbumClient::sharedClient().GainnoticeItem("0", [&](ServiceResult<ResultMsg> result) {
        if (!result)
            error = result.error();
        signal();
    });
    ASSERT_TRUE(wait.wait()) << "failures reach the caller whatever the item";
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isUnreadable());
    EXPECT_EQ(stored("homework_count2001"), 3);
}

} // namespace
