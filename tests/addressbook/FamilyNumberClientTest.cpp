// What the family-number client puts on the wire and what reaches its
// completions: the records of every reply shape, the likes list of the mapper,
// and every reply of the four commands in hostile shapes.
#include "clients/addressbook/FamiliaryNumClient.h"
#include "clients/addressbook/PraiseNumberModel.h"
#include "core/LoginerUtil.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>

using namespace hs;

using platform::Json;
using testsupport::FakeServiceTerminal;
using testsupport::ServiceCommand;

namespace {

// Checks the family-number client without any screen: what its four commands send and how replies
// turn into records or errors. Each test scripts the fake terminal, sends through the shared
// client inside ask, and examines the one result that ask hands back. A result has two levels, ok
// for a reply that arrived and could be read, and the service's own result code inside it. The
// token below is stored before each test and must come back in the envelope of the commands sent.
constexpr const char* kFamilyToken = "family-token";

// The terminal is a member, so each test gets a new one without replies or recorded commands from
// the test before.
class FamilyNumberClientTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;

    void SetUp() override { LoginerUtil::setSecret("accessToken", std::string(kFamilyToken)); }
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Turns a call with a completion into a blocking one: send gets a completion that stores the
    // result and signals, and the wait returns on that signal. T has to be named by the caller,
    // since it cannot be deduced from send. The optional stays empty when no completion came, so
    // callers that read the result check it first.
    template<class T, class Send>
    std::optional<ServiceResult<T>> ask(Send send)
    {
        std::optional<ServiceResult<T>> outcome;
        int calls = 0;
        MainLoopWait wait;
        send([&, signal = wait.signal()](ServiceResult<T> result) {
            // Counted because a second completion would simply replace the stored outcome and go
            // unnoticed.
            ++calls;
            outcome.emplace(std::move(result));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        EXPECT_EQ(calls, 1);
        return outcome;
    }

    // The command's own fields, without the envelope.
};

TEST_F(FamilyNumberClientTest, EveryCommandSendsItsOwnKeysUnchangedInTheEnvelope)
{
    auto& client = FamiliaryNumClient::sharedClient();
    // The completions of these calls have different result types. Each case wraps its call and
    // passes on an empty Json, so one table can hold them all; what comes back does not matter
    // here, only what was sent.
    const struct {
        const char* name;
        std::function<void(std::function<void(ServiceResult<Json>)>)> send;
        const char* commandtype;
        std::map<std::string, std::string> fields;
    } cases[] = {
        // The query's argument never reaches the form.
        {"query", [&](auto d) { client.queryTeacherFamiliarityNumber("ignored", [d](auto) { d(Json()); }); },
            "query_familiarity_number", {}},
        {"save with empty texts",
            [&](auto d) { client.editteacherfamiliaritynumber("0", "3", "", "", [d](auto) { d(Json()); }); },
            "editteacherfamiliaritynumber", {{"type", "0"}, {"position", "3"}, {"name", ""}, {"tel", ""}}},
        {"delete",
            [&](auto d) {
                // The number has a dash and a space in it, and both must arrive as given, with no
                // tidying by the client.
                client.editteacherfamiliaritynumber("1", "5", "爸爸", "139-0000 0021", [d](auto) { d(Json()); });
            },
            "editteacherfamiliaritynumber",
            {{"type", "1"}, {"position", "5"}, {"name", "爸爸"}, {"tel", "139-0000 0021"}}},
        {"parent dial", [&](auto d) { client.teacherp2pDial("0", "13900000021", "", [d](auto) { d(Json()); }); },
            "teacher_p2p_dial", {{"type", "0"}, {"tel", "13900000021"}, {"studentid", ""}}},
        {"teacher dial", [&](auto d) { client.teacherp2pDial("1", "", "4001", [d](auto) { d(Json()); }); },
            "teacher_p2p_dial", {{"type", "1"}, {"tel", ""}, {"studentid", "4001"}}},
        {"groups", [&](auto d) { client.getstudentinfo("1", "", [d](auto) { d(Json()); }); }, "getstudentinfo",
            {{"grouptype", "1"}, {"groupid", ""}}},
        {"students", [&](auto d) { client.getstudentinfo("2", "101", [d](auto) { d(Json()); }); },
            "getstudentinfo", {{"grouptype", "2"}, {"groupid", "101"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the commands of the case before, so that the count of 1 below speaks for this
        // call alone.
        terminal.clear();
        terminal.on(c.commandtype, Json{{"result", 1}, {"desc", ""}});
        ask<Json>(c.send);
        ASSERT_EQ(terminal.commandCount(), 1u);
        const ServiceCommand command = terminal.lastCommand();
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.commandtype, c.commandtype);
        EXPECT_EQ(command.extendToken, kFamilyToken);
        EXPECT_EQ(command.request.header("Accept"), "application/json");
        // The whole map is compared, so an extra key fails as much as a missing one. For the query
        // the map is empty, and its argument "ignored" would fail under whatever key it was sent.
        EXPECT_EQ(command.ownFields(), c.fields);
    }
}

TEST_F(FamilyNumberClientTest, NumbersKeepTheirSlotsAndMissingListsReadEmpty)
{
    // Six entries become five records, as the plain string is dropped. Positions are read from the
    // text "2" and from the number 5, while a missing one, "x1" and 4294967297 give 0. The last is
    // 2 to the power of 32 plus 1, which would turn into slot 1 if it were cut to 32 bits.
    terminal.on("query_familiarity_number",
        Json{{"result", "1"}, {"desc", "ok"},
            {"qqlist",
                Json::array({{{"relation", "爸爸"}, {"dn", "13900000021"}, {"number", "2"}},
                    {{"relation", "奶奶"}, {"dn", 13900000022LL}, {"number", 5}}, {{"relation", "无位置"}},
                    {{"relation", "错位置"}, {"number", "x1"}}, {{"relation", "大位置"}, {"number", 4294967297LL}},
                    "not an object"})}});
    auto numbers = ask<FamiliarityNumberList>(
        [](auto done) { FamiliaryNumClient::sharedClient().queryTeacherFamiliarityNumber("", done); });
    ASSERT_TRUE(numbers && numbers->ok());
    const auto& list = numbers->value().list;
    EXPECT_TRUE(numbers->value().succeeded());
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].name, "爸爸");
    EXPECT_EQ(list[0].tel, "13900000021");
    EXPECT_EQ(list[0].position, 2);
    // The number came as a JSON number and is kept as text with all its digits.
    EXPECT_EQ(list[1].tel, "13900000022");
    EXPECT_EQ(list[1].position, 5);
    // An unusable position does not remove the record: it stays in the list with position 0.
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(list[i].position, 0) << list[i].name;

    terminal.on("query_familiarity_number", Json{{"result", 0}, {"desc", "未开通"}});
    numbers = ask<FamiliarityNumberList>(
        [](auto done) { FamiliaryNumClient::sharedClient().queryTeacherFamiliarityNumber("", done); });
    ASSERT_TRUE(numbers && numbers->ok());
    // The refusal is no call error: ok is true because the reply was read, and succeeded is false
    // because the service answered 0. The missing qqlist reads as an empty list.
    EXPECT_FALSE(numbers->value().succeeded());
    EXPECT_EQ(numbers->value().desc, "未开通");
    EXPECT_TRUE(numbers->value().list.empty());
}

TEST_F(FamilyNumberClientTest, StudentsComeFromTheirIdKeyAndGroupsWithoutMembersAreEmpty)
{
    // The member has both an id and a studentid, with different values, to show which one is used.
    // The first group states two members and brings one.
    terminal.on("getstudentinfo",
        Json{{"result", 1}, {"desc", ""},
            {"groupList",
                Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}, {"group_members_count", 2},
                                 {"group_members",
                                     Json::array({{{"id", "4001"}, {"studentid", "wrong"}, {"studentname", "李小明"},
                                         {"parent", "李小明家长"}, {"relation", "父亲"}, {"tel", "13900000011"},
                                         {"order_status", "0"}, {"order_des", ""}}})}},
                    {{"group_id", 102}, {"group_name", "二(2)班"}}})}});
    auto reply = ask<StudentInfoList>(
        [](auto done) { FamiliaryNumClient::sharedClient().getstudentinfo("2", "101", done); });
    ASSERT_TRUE(reply && reply->ok());
    const auto& groups = reply->value().groupList;
    ASSERT_EQ(groups.size(), 2u);
    // The stated count is kept as text and is not corrected to the one member that came.
    EXPECT_EQ(groups[0].group_members_count, "2");
    ASSERT_EQ(groups[0].group_members.size(), 1u);
    const StudentInfo& student = groups[0].group_members[0];
    EXPECT_EQ(student.studentid, "4001");
    EXPECT_EQ(student.studentname, "李小明");
    EXPECT_EQ(student.parent, "李小明家长");
    EXPECT_EQ(student.relation, "父亲");
    EXPECT_EQ(student.tel, "13900000011");
    // A numeric group_id becomes text, and a group without the members key is kept with an empty
    // list.
    EXPECT_EQ(groups[1].group_id, "102");
    EXPECT_TRUE(groups[1].group_members.empty());
}

TEST_F(FamilyNumberClientTest, FailuresReachTheCompletionAsTransportOrUnreadable)
{
    // The error kind separates a failed exchange from a body that cannot be read. Status 500 is
    // Transport, while HTML and an object cut off in the middle of a key are Unreadable.
    const struct {
        const char* name;
        testsupport::LoopbackReply reply;
        CallError::Kind kind;
    } cases[] = {
        {"status 500", testsupport::LoopbackReply::text("busy", "text/plain", 500), CallError::Kind::Transport},
        {"html", testsupport::LoopbackReply::text("<html>busy</html>", "text/html"), CallError::Kind::Unreadable},
        {"cut json", testsupport::LoopbackReply::text(R"({"result":"1","qql)"), CallError::Kind::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler holds its own copy of the reply and so does not depend on the loop's
        // variable.
        terminal.on("query_familiarity_number", [reply = c.reply](const ServiceCommand&) { return reply; });
        auto numbers = ask<FamiliarityNumberList>(
            [](auto done) { FamiliaryNumClient::sharedClient().queryTeacherFamiliarityNumber("", done); });
        ASSERT_TRUE(numbers);
        ASSERT_FALSE(numbers->ok());
        EXPECT_EQ(numbers->error().kind, c.kind);
    }
}

TEST_F(FamilyNumberClientTest, TheLikesListNeedsItsThreeKeysAndTakesNumbersAsText)
{
    // The id and the praise count are given as numbers and remaindum is left out, to cover both
    // the conversion to text and the empty default.
    const Json teacher
        = {{"classname", "一(1)班"}, {"teachername", "王老师"}, {"teacherid", 2001}, {"praisenum", 12}};
    auto model = PraiseNumberModel::fromDict(
        Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({teacher, Json::object()})}});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->result, "1");
    // The empty object counts as an entry and gives a record with empty texts, so the list keeps
    // its length of 2.
    ASSERT_EQ(model->msglist.size(), 2u);
    EXPECT_EQ(model->msglist[0].teacherid, "2001");
    EXPECT_EQ(model->msglist[0].praisenum, "12");
    EXPECT_EQ(model->msglist[0].remaindum, "");
    EXPECT_EQ(model->msglist[1].teachername, "");
    // Each round starts from a complete reply and removes one key, so that key alone explains the
    // refusal. The desc in the complete reply is empty: an empty text is accepted, a missing key
    // is not.
    for (const char* missing : {"result", "desc", "msglist"}) {
        Json reply = {{"result", 1}, {"desc", ""}, {"msglist", Json::array({teacher})}};
        reply.erase(missing);
        EXPECT_FALSE(PraiseNumberModel::fromDict(reply)) << missing;
    }
}

TEST_F(FamilyNumberClientTest, EveryHostileReplyReachesTheCompletionOnce)
{
    auto& client = FamiliaryNumClient::sharedClient();
    // Holds one good reply for each of the four commands. A round damages the reply of one command
    // and leaves the others good, which is what the judging below relies on.
    testsupport::HostileReplySweep sweep;
    sweep
        .command(terminal, "query_familiarity_number",
            Json{{"result", 1}, {"desc", ""},
                {"qqlist", Json::array({{{"relation", "爸爸"}, {"dn", "139"}, {"number", "1"}}})}})
        .command(terminal, "editteacherfamiliaritynumber", Json{{"result", 1}, {"desc", "保存成功"}})
        .command(terminal, "teacher_p2p_dial", Json{{"result", 1}, {"desc", "正在接通"}})
        .command(terminal, "getstudentinfo",
            Json{{"result", 1}, {"desc", ""},
                {"groupList",
                    Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}, {"group_members_count", "1"},
                        {"group_members", Json::array({{{"id", "4001"}, {"studentname", "李小明"}}})}}})}});
    // All four commands are sent for each shape, so a damaged reply to one is also shown not to
    // disturb the next calls on the shared client.
    sweep.run([&](const std::string& shape) {
        // Each call reaches its completion once (ask); a call whose reply is no
        // object never reads as a success, and every other call reads its good reply.
        const auto judge = [&shape](const std::string& command, const auto& outcome) {
            // A failed assertion leaves this lambda and not the round, so the remaining commands
            // are still judged.
            ASSERT_TRUE(outcome.has_value()) << command;
            // Turning the result into text lets one comparison serve reply types that may hold it
            // differently, and a number 1 and a text "1" both count as success.
            const bool succeeded = outcome->ok() && platform::describe(outcome->value().result) == "1";
            // The shape's name begins with the damaged command. For a name starting with
            // "getstudentinfo — ", the other three commands must succeed. getstudentinfo itself
            // must fail if the name also contains " — top level"; with other damage it may end
            // either way, as long as it completes once.
            if (shape.rfind(command + " — ", 0) != 0) {
                EXPECT_TRUE(succeeded) << command << " answered its good reply";
            } else if (shape.find(" — top level") != std::string::npos) {
                EXPECT_FALSE(succeeded) << command;
            }
        };
        judge("query_familiarity_number",
            ask<FamiliarityNumberList>([&](auto done) { client.queryTeacherFamiliarityNumber("", done); }));
        judge("editteacherfamiliaritynumber",
            ask<ResultMsg>([&](auto done) { client.editteacherfamiliaritynumber("0", "1", "爸爸", "139", done); }));
        judge("teacher_p2p_dial",
            ask<ResultMsg>([&](auto done) { client.teacherp2pDial("0", "139", "", done); }));
        judge("getstudentinfo",
            ask<StudentInfoList>([&](auto done) { client.getstudentinfo("2", "101", done); }));
    });
}

} // namespace
