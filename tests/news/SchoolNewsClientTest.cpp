// The school news client against a fake terminal: the keys of both commands
// with their capitals, replies of every shape read into the records (null list,
// numeric ids, null and empty pictures), refusals handed on for the caller to
// judge, transport failures and hostile replies.
#include "clients/news/SchoolNewsClinet.h"
#include "core/LoginerUtil.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>

using namespace hs;
using platform::Json;

namespace {

constexpr const char* kSchoolNewsToken = "school-news-token";

class SchoolNewsClientTest : public ::testing::Test {
protected:
    // A fresh terminal is made for each test, while the client is one shared object that lives
    // through all of them, so anything it remembers is carried from test to test.
    testsupport::FakeServiceTerminal terminal;
    SchoolNewsClinet& client = SchoolNewsClinet::sharedClient();

    // The client takes no identity as an argument: the tests expect it to find the token in
    // LoginerUtil and the class and user ids in the user defaults. The terminal is told the same
    // token, so both sides have to be set together.
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string(kSchoolNewsToken));
        terminal.expectToken(std::string(kSchoolNewsToken));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("classid", "101");
        defaults.setString("id", "3001");
    }
    // Only the token needs removing. SetUp writes classid and id again before each test, so the
    // class "102" that one test leaves behind doesn't reach the next.
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Turns a call with a completion into a returned value. It waits on the main loop for the
    // first result, then lets the requests settle so that a second completion would be counted
    // too. The completion writes to locals by reference, so it has to be over before this returns.
    // An empty optional means nothing arrived, which callers check before they look inside. T has
    // to be named by the caller, since it can't be deduced from the start function.
    template<class T, class Start>
    std::optional<ServiceResult<T>> run(Start start)
    {
        std::optional<ServiceResult<T>> outcome;
        int calls = 0;
        start([&](ServiceResult<T> result) {
            ++calls;
            outcome.emplace(std::move(result));
        });
        EXPECT_TRUE(MainLoopWait::until([&] { return outcome.has_value(); }));
        EXPECT_TRUE(testsupport::settleRequests()); // then nothing further arrives
        EXPECT_EQ(calls, 1);
        return outcome;
    }
    std::optional<ServiceResult<SchoolNewsList>> list(const std::string& cursor)
    {
        return run<SchoolNewsList>([&](auto done) { client.getSchoolNewsList(cursor, "20", done); });
    }
    std::optional<ServiceResult<SchoolNewsDetail>> detail(const std::string& newsId)
    {
        return run<SchoolNewsDetail>([&](auto done) { client.getSchoolNewsDetail(newsId, done); });
    }
};

TEST_F(SchoolNewsClientTest, BothCommandsSendTheirKeysWithTheirCapitals)
{
    terminal.on("getschoolnewslist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    terminal.on("getschoolnewsinfo", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    // The fields are compared as a whole map, so a missing key, an extra key or a wrong capital
    // fails alike. The list sends "news_id" and the item "News_id", and the item sends no class.
    struct Case {
        const char* name;
        std::function<void()> send;
        std::string commandtype;
        std::map<std::string, std::string> fields;
    };
    // Each send is wrapped in a function returning void because ASSERT_TRUE can only be used in
    // one. A failed assertion therefore leaves just that lambda, and the loop goes on.
    const std::vector<Case> cases = {
        {"first page", [&] { ASSERT_TRUE(list("0")); }, "getschoolnewslist",
            {{"Clazz_id", "101"}, {"User_id", "3001"}, {"news_id", "0"}, {"page_size", "20"}}},
        {"further page", [&] { ASSERT_TRUE(list("17")); }, "getschoolnewslist",
            {{"Clazz_id", "101"}, {"User_id", "3001"}, {"news_id", "17"}, {"page_size", "20"}}},
        {"item", [&] { ASSERT_TRUE(detail("17")); }, "getschoolnewsinfo", {{"User_id", "3001"}, {"News_id", "17"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The replies are set once before the loop, so they have to outlast this clearing.
        terminal.clear();
        c.send();
        const auto command = terminal.lastCommand();
        EXPECT_EQ(command.commandtype, c.commandtype);
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, kSchoolNewsToken);
        EXPECT_EQ(command.ownFields(), c.fields);
    }
    // The class is read at each request: a class switch takes effect at once.
    platform::UserDefaults::standard().setString("classid", "102");
    // The same client object is asked again without any reset, so a class id kept from the earlier
    // requests would show up here as "101".
    ASSERT_TRUE(list("0"));
    EXPECT_EQ(terminal.lastCommand().field("Clazz_id"), "102");
}

TEST_F(SchoolNewsClientTest, ListRepliesOfEveryShapeBecomeOneRecord)
{
    struct Case {
        const char* name;
        Json reply;
        std::string result, desc;
        std::vector<std::string> ids, days, times;
    };
    // The first reply has three elements but gives two records, as the bare string is skipped.
    // Splitting "2026-12-06 14:00:00" gives the day "2026-12-06" and the time " 14:00:00" with its
    // leading space; a value without a time gives an empty one. The last reply also lacks "desc",
    // which reads as empty text.
    const std::vector<Case> cases = {
        {"items",
            Json{{"result", 1}, {"desc", ""},
                {"msglist",
                    Json::array({Json{{"news_id", 9}, {"news_name", "运动会"}, {"insert_time", "2026-12-06 14:00:00"}},
                        Json{{"news_id", "8"}, {"insert_time", "2026-12-06"}}, Json("not an item")})}},
            "1", "", {"9", "8"}, {"2026-12-06", "2026-12-06"}, {" 14:00:00", ""}},
        {"null list", Json{{"result", "1"}, {"desc", "暂无"}, {"msglist", nullptr}}, "1", "暂无", {}, {}, {}},
        {"no list", Json{{"result", 0}, {"desc", "无权查看该班新闻"}}, "0", "无权查看该班新闻", {}, {}, {}},
        {"list of another type", Json{{"result", 1}, {"msglist", "x"}}, "1", "", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.on("getschoolnewslist", c.reply);
        auto outcome = list("0");
        // A refusal reaches the completion too: the caller judges "result".
        ASSERT_TRUE(outcome && outcome->ok());
        const SchoolNewsList& page = outcome->value();
        // The raw result may be a number or a string, so it is compared as text: 1 and "1" both
        // describe as "1", and succeeded() has to accept both.
        EXPECT_EQ(platform::describe(page.result), c.result);
        EXPECT_EQ(page.succeeded(), c.result == "1");
        EXPECT_EQ(page.desc, c.desc);
        std::vector<std::string> ids, days, times;
        for (const auto& item : page.list) {
            ids.push_back(item.news_id);
            days.push_back(item.day());
            times.push_back(item.timeOfDay());
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(times, c.times);
    }
}

TEST_F(SchoolNewsClientTest, AnItemTellsANullPictureFromAnyOther)
{
    struct Case {
        const char* name;
        // Null is itself one of the cases, so a discarded value stands for a key that is left out
        // altogether.
        Json picture; // absent when discarded
        bool isNull;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"null", Json(nullptr), true, ""},
        {"empty", Json(""), false, ""},
        {"address", Json("http://127.0.0.1:1/p.png"), false, "http://127.0.0.1:1/p.png"},
        {"absent", Json(Json::value_t::discarded), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json item{{"news_id", 12}, {"news_name", "运动会"}, {"news_content", "正文"},
            {"insert_time", "2026-12-06 14:00:00"}, {"user_name", "李小明"}};
        if (!c.picture.is_discarded())
            item["image_url"] = c.picture;
        terminal.on("getschoolnewsinfo", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({item})}});
        auto outcome = detail("12");
        // The size is checked in the same assertion because list[0] is read right after it.
        ASSERT_TRUE(outcome && outcome->ok() && outcome->value().list.size() == 1);
        const SchoolNewsDetailInfo& info = outcome->value().list[0];
        EXPECT_EQ(info.news_id, "12"); // a number becomes its decimal text
        // The address is empty for a null, an empty and an absent picture alike; only this flag
        // sets null apart.
        EXPECT_EQ(info.imageIsNull, c.isNull);
        EXPECT_EQ(info.Image_url, c.url);
        EXPECT_EQ(info.News_content, "正文");
        EXPECT_EQ(info.User_name, "李小明");
        EXPECT_EQ(info.Insert_time, "2026-12-06 14:00:00");
    }
}

TEST_F(SchoolNewsClientTest, ATransportFailureReachesOnlyTheFailure)
{
    for (int status : {500, 404}) {
        // The status is captured by value, since the terminal keeps this handler after the loop
        // variable is gone.
        terminal.on("getschoolnewslist", [status](const testsupport::ServiceCommand&) {
            return testsupport::LoopbackReply::text("<html>", "text/html", status);
        });
        auto outcome = list("0");
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->ok());
        EXPECT_TRUE(outcome->error().isTransport());
    }
}

TEST_F(SchoolNewsClientTest, HostileRepliesEndEveryCallOnce)
{
    // One reply serves both commands, so it carries the fields of a list item as well as those of
    // a full item.
    const Json good{{"result", 1}, {"desc", ""},
        {"msglist",
            Json::array({Json{{"news_id", "1"}, {"news_name", "运动会"}, {"news_content", "正文"},
                {"image_url", nullptr}, {"insert_time", "2026-12-06 14:00:00"}, {"user_name", "李小明"}}})}};
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "getschoolnewslist", good).command(terminal, "getschoolnewsinfo", good);
    const size_t runs = sweep.run([&](const std::string&) {
        int ended = 0;
        client.getSchoolNewsList("0", "20", [&](auto) { ++ended; });
        client.getSchoolNewsDetail("1", [&](auto) { ++ended; });
        // The results are ignored, as a damaged reply may end in a record or in an error. Both
        // completions must have run before the lambda returns, because they count into its local.
        ASSERT_TRUE(MainLoopWait::until([&] { return ended == 2; }));
    });
    // A sweep that ran nothing would pass without checking anything, so a minimum number of runs
    // is required.
    EXPECT_GT(runs, 10u);
}

} // namespace
