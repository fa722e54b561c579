// What the timetable client puts on the wire and what reaches its completion:
// the four commands with their class, a command without a class refused before
// sending, replies of every shape read into one list record, and the period
// lists built as JSON whatever the texts hold.
#include "clients/addressbook/TableLessonClinet.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>

using namespace hs;

using platform::Json;
using testsupport::FakeServiceTerminal;

namespace {

// Stored as the signed-in user's token and also given to the terminal as the one to expect, so
// both ends must use this same constant.
constexpr const char* kTimetableToken = "timetable-token";

// The client is the one shared instance, so whatever it keeps outlives a test, while googletest
// builds a new fixture, and with it a new terminal, for each test.
class TableLessonClientTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    TableLessonClinet& client = TableLessonClinet::sharedClient();

    // Runs before each test, because the commands take their token from the stored secret and not
    // from an argument.
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string(kTimetableToken));
        terminal.expectToken(std::string(kTimetableToken));
    }
    // The secret is stored outside the fixture, so it would stay signed in for later tests unless
    // it is taken away here.
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Hands send a completion, waits for it, and returns what it was given. The result stays empty
    // if the completion never came, so callers assert on it before they dereference it.
    std::optional<ServiceResult<TableLessonMsgList>> run(
        const std::function<void(TableLessonClinet::Done)>& send)
    {
        std::optional<ServiceResult<TableLessonMsgList>> outcome;
        int calls = 0;
        MainLoopWait wait;
        // The lambda refers to locals of run, so it may only be called while run is still waiting.
        // It signals last, when the outcome is already stored.
        send([&, signal = wait.signal()](ServiceResult<TableLessonMsgList> result) {
            ++calls;
            outcome.emplace(std::move(result));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        // Waiting for the first call alone would miss a second one. Letting the outstanding
        // requests finish gives a duplicate the chance to be counted before calls is compared with
        // 1.
        EXPECT_TRUE(testsupport::settleRequests()); // then nothing further arrives
        EXPECT_EQ(calls, 1);
        return outcome;
    }

    // Sets the four texts that the period lists can carry; subject_id keeps its default.
    static TableLessonMsg period(
        const std::string& tag, const std::string& start, const std::string& end, const std::string& subject)
    {
        TableLessonMsg p;
        p.tag = tag;
        p.start_time = start;
        p.end_time = end;
        p.subject_name = subject;
        return p;
    }
};

TEST_F(TableLessonClientTest, EveryCommandCarriesItsClassAndKeys)
{
    // Both saves get these same two periods. The template text drops subject_name altogether,
    // while the day text keeps it even when it is empty, as for the second period. An empty
    // end_time is sent as "" in both and not left out.
    const std::vector<TableLessonMsg> periods{
        period("1", "08:00", "08:40", "语文"), period("2", "14:00", "", "")};
    struct Case {
        const char* name;
        std::function<void(TableLessonClinet::Done)> send;
        std::string commandtype;
        std::map<std::string, std::string> fields; // every key besides the envelope
    };
    const std::vector<Case> cases = {
        {"day", [&](auto done) { client.get_TableLesson("101", "20261231", done); }, "getschedule",
            {{"class_id", "101"}, {"date", "20261231"}}},
        {"template", [&](auto done) { client.get_Template("102", done); }, "getscheduletemplate",
            {{"class_id", "102"}}},
        {"template saved without subjects", [&](auto done) { client.save_Template("101", periods, done); },
            "savescheduletemplate",
            {{"class_id", "101"},
                {"msglist",
                    R"([{"tag":"1","start_time":"08:00","end_time":"08:40"},)"
                    R"({"tag":"2","start_time":"14:00","end_time":""}])"}}},
        {"day saved", [&](auto done) { client.save_TableLesson("101", "0", periods, done); }, "saveschedule",
            {{"class_id", "101"}, {"day", "0"},
                {"msglist",
                    R"([{"tag":"1","start_time":"08:00","end_time":"08:40","subject_name":"语文"},)"
                    R"({"tag":"2","start_time":"14:00","end_time":"","subject_name":""}])"}}},
        {"empty day", [&](auto done) { client.save_TableLesson("101", "6", {}, done); }, "saveschedule",
            {{"class_id", "101"}, {"day", "6"}, {"msglist", "[]"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.clear();
        terminal.on(c.commandtype, Json{{"result", 1}, {"desc", ""}});
        // Asserts only that the completion came. The reply is the same for all the cases, since
        // this table is about what is sent.
        ASSERT_TRUE(run(c.send));
        const auto command = terminal.lastCommand();
        EXPECT_EQ(command.commandtype, c.commandtype);
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, kTimetableToken);
        // The whole map is compared, so a key too many fails just as a missing or altered one
        // does.
        EXPECT_EQ(command.ownFields(), c.fields);
    }
}

TEST_F(TableLessonClientTest, ACommandWithoutAClassIsRefusedUnsent)
{
    // A refusal also arrives through the completion, so run can wait for it and count it like a
    // real reply.
    const std::vector<std::function<void(TableLessonClinet::Done)>> sends = {
        [&](auto done) { client.get_TableLesson("", "20261231", done); },
        [&](auto done) { client.get_Template("", done); },
        [&](auto done) { client.save_Template("", {}, done); },
        [&](auto done) { client.save_TableLesson("", "1", {}, done); },
    };
    for (const auto& send : sends) {
        auto outcome = run(send);
        ASSERT_TRUE(outcome && !outcome->ok());
        EXPECT_TRUE(outcome->error().isRefused());
        EXPECT_EQ(outcome->error().desc, "没有班级,无法读取课程表");
    }
    // Looked at after run has let the requests finish four times, so a command sent late would be
    // in the list by now.
    EXPECT_TRUE(terminal.commands().empty());
    // The signed-in user's own class is the one the sign-in stored.
    EXPECT_EQ(TableLessonClinet::storedClassId(), "");
    // The empty answer above has to be read before this write. The second read then shows that the
    // id is looked up on each call and not remembered from the first.
    platform::UserDefaults::standard().setString("classid", "101");
    EXPECT_EQ(TableLessonClinet::storedClassId(), "101");
}

TEST_F(TableLessonClientTest, RepliesOfEveryShapeBecomeOneListRecord)
{
    struct Case {
        const char* name;
        Json reply;
        std::string result, desc;
        std::vector<std::string> tags, subjects;
    };
    // In the first case the list has three entries but gives two periods: the number 2 becomes the
    // text "2", the null subject becomes "", and the bare 5 is passed over without losing its
    // neighbours. A list that is null, absent or a string gives no periods, and the reply still
    // counts as read.
    const std::vector<Case> cases = {
        {"numbers and nulls",
            Json{{"result", 1}, {"desc", "ok"},
                {"msglist",
                    Json::array({Json{{"tag", 2}, {"start_time", "8"}, {"subject_name", nullptr}},
                        Json{{"tag", "1"}, {"subject_name", "数学"}, {"subject_id", 7}}, Json(5)})}},
            "1", "ok", {"2", "1"}, {"", "数学"}},
        {"null list", Json{{"result", "0"}, {"desc", "无课程"}, {"msglist", nullptr}}, "0", "无课程", {}, {}},
        {"no list", Json{{"result", 1}}, "1", "", {}, {}},
        {"list of another type", Json{{"result", 1}, {"msglist", "x"}}, "1", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.on("getschedule", c.reply);
        auto outcome = run([&](auto done) { client.get_TableLesson("101", "20261231", done); });
        // A reply with result "0" is ok() as well, since it arrived and could be read. Whether the
        // service agreed is a separate question, which succeeded() answers below.
        ASSERT_TRUE(outcome && outcome->ok());
        const TableLessonMsgList& list = outcome->value();
        // The replies give the result as the number 1 or the text "0", so it is turned into text
        // before it is compared.
        EXPECT_EQ(platform::describe(list.result), c.result);
        EXPECT_EQ(list.succeeded(), c.result == "1");
        EXPECT_EQ(list.desc, c.desc);
        std::vector<std::string> tags, subjects;
        for (const auto& p : list.msgList) {
            tags.push_back(p.tag);
            subjects.push_back(p.subject_name);
        }
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(subjects, c.subjects);
    }
    // Here tag and end_time are left out, which must not cost the period: a missing end_time reads
    // as "", and the number 7 given as subject_id reads as "7".
    terminal.on("getschedule",
        Json{{"result", 1}, {"msglist", Json::array({Json{{"start_time", "8"}, {"subject_id", 7}}})}});
    auto outcome = run([&](auto done) { client.get_TableLesson("101", "20261231", done); });
    ASSERT_TRUE(outcome && outcome->ok() && outcome->value().msgList.size() == 1);
    EXPECT_EQ(outcome->value().msgList[0].start_time, "8");
    EXPECT_EQ(outcome->value().msgList[0].subject_id, "7");
    EXPECT_EQ(outcome->value().msgList[0].end_time, "");
}

TEST_F(TableLessonClientTest, PeriodTextsAreSentAsTheyStandInsideValidJson)
{
    // Quotes, backslashes and percent signs stay the user's text: nothing is decoded.
    const std::vector<TableLessonMsg> periods{period("1", "08:00", "08:40", R"(他说"好"\ 100%41)")};
    const std::string text = TableLessonClinet::dayListText(periods);
    // Each quote gains a backslash and the single backslash is doubled, while %41 keeps its three
    // characters and does not turn into "A".
    EXPECT_EQ(text,
        R"([{"tag":"1","start_time":"08:00","end_time":"08:40","subject_name":"他说\"好\"\\ 100%41"}])");
    // Parsing must give back exactly the text that went in, so the escaping neither loses nor adds
    // a character.
    EXPECT_EQ(Json::parse(text)[0]["subject_name"], periods[0].subject_name);
    // No periods still make a valid JSON array, not an empty text.
    EXPECT_EQ(TableLessonClinet::templateListText({}), "[]");
}

TEST_F(TableLessonClientTest, HostileRepliesEndEveryCallOnce)
{
    // A well-formed reply with every period key filled in or empty, used as the starting point for
    // all four commands.
    const Json good{{"result", 1}, {"desc", ""},
        {"msglist",
            Json::array({Json{{"tag", "1"}, {"start_time", "08:00"}, {"end_time", "08:40"},
                {"subject_id", ""}, {"subject_name", "语文"}}})}};
    testsupport::HostileReplySweep sweep;
    for (const char* command : {"getschedule", "getscheduletemplate", "saveschedule", "savescheduletemplate"})
        sweep.command(terminal, command, good);
    // The four calls are started together without waiting for one another, so their replies may
    // come in any order. The completions ignore their argument: success and failure both count as
    // an end.
    const size_t runs = sweep.run([&](const std::string&) {
        int ended = 0;
        client.get_TableLesson("101", "20261231", [&](auto) { ++ended; });
        client.get_Template("101", [&](auto) { ++ended; });
        client.save_Template("101", {period("1", "08:00", "08:40", "")}, [&](auto) { ++ended; });
        client.save_TableLesson("101", "1", {period("1", "08:00", "08:40", "语文")}, [&](auto) { ++ended; });
        ASSERT_TRUE(MainLoopWait::until([&] { return ended == 4; }));
    });
    // Keeps the test from passing on a sweep that tried next to nothing.
    EXPECT_GT(runs, 10u);
}

} // namespace
