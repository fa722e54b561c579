// What the message and contact-group clients put on the wire, and what reaches
// their completions: records of every reply shape, failures, one callback each
// on the main loop.
#include "clients/addressbook/ContactClient.h"
#include "core/LoginerUtil.h"
#include "clients/familyschool/SMSClinet.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace hs;

using platform::Json;
using testsupport::FakeServiceTerminal;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// SetUp stores this as the access token and the envelope test expects it back as extendToken, so
// both sides read the same constant.
constexpr const char* kMsgToken = "sms-token";

// Turns a bare wake-up into a completion for whichever reply type a client method wants. The
// result is dropped, so tests using it can judge only what was sent. The signal is captured by
// value, so the completion stays usable after the caller's copy is gone.
template<class T>
std::function<void(ServiceResult<T>)> msgSignal(std::function<void()> signal)
{
    return [signal](ServiceResult<T>) { signal(); };
}

// One row of the wire table. `send` must start a single request and pass the signal it is given on
// as the completion, since the loop waits on nothing else. `commandtype` serves twice: it picks
// which command gets the canned reply, and it is the value expected on the wire.
struct MsgWireCase {
    const char* name;
    std::function<void(std::function<void()>)> send;
    std::string commandtype;
    std::map<std::string, std::string> fields; // every key besides the envelope, exactly
};

// GoogleTest builds a new fixture for each test, so replies registered on the terminal and the
// commands it has counted do not carry over from one test to the next.
class MessageClientsTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;

    // The delete calls take no user id, yet their rows expect `user_id` "2001": the client fills
    // it in from the "id" default written here. Without this step those rows would compare against
    // whatever the defaults held before.
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string(kMsgToken));
        platform::UserDefaults::standard().setString("id", "2001");
    }

    // Sends one command against `reply` and returns its outcome.
    template<class T>
    std::optional<ServiceResult<T>> run(const std::string& commandtype, const LoopbackReply& reply,
        const std::function<void(std::function<void(ServiceResult<T>)>)>& send)
    {
        // The reply is copied into the handler because the handler stays registered in the fixture
        // after this call returns, when the caller's reference may already be gone.
        terminal.on(commandtype, [reply](const ServiceCommand&) { return reply; });
        // Stays empty if the completion does not run. The checks below are EXPECTs and do not stop
        // the test, so callers assert that the optional holds a value before reading it.
        std::optional<ServiceResult<T>> outcome;
        int calls = 0;
        // Accumulates over calls: one callback on another thread leaves it false even if a later
        // one arrives on the right thread. With no callback it stays true, which is why the call
        // count is checked as well.
        bool onMain = true;
        const auto mainThread = std::this_thread::get_id();
        MainLoopWait wait;
        auto signal = wait.signal();
        // The counters and the outcome are captured by reference to this stack frame, so the
        // function has to outwait the request before returning. `signal` is copied instead.
        send([&, signal](ServiceResult<T> result) {
            ++calls;
            onMain = onMain && std::this_thread::get_id() == mainThread;
            outcome.emplace(std::move(result));
            // Signalled last, so that the count, the thread check and the outcome are already
            // recorded when the wait ends.
            signal();
        });
        EXPECT_TRUE(wait.wait());
        EXPECT_TRUE(testsupport::settleRequests()); // then nothing further arrives
        // Compared only after the requests have settled: a second callback arriving after the
        // first had ended the wait would make this 2.
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        return outcome;
    }
};

// Table test: each row sends one command through a client method and the captured request is
// compared with the row. Replies matter only in that they let the completion fire.
TEST_F(MessageClientsTest, EveryCommandSendsItsKeysInTheEnvelope)
{
    auto& sms = SMSClinet::sharedClient();
    const std::vector<MsgWireCase> cases = {
        {"box page",
            [&](auto s) { sms.SMSbox("3", "send_box", "202612", "0", "20", "会", msgSignal<SMSMsgList>(s)); },
            "send_box",
            {{"msgid", "0"}, {"page_size", "20"}, {"keystring", "会"}, {"month", "202612"},
                {"query_type", "3"}}},
        {"next page of the inbox",
            [&](auto s) { sms.receivebox("2", "202611", "57", "20", "", msgSignal<SMSMsgList>(s)); },
            "receive_box",
            {{"msgid", "57"}, {"page_size", "20"}, {"keystring", ""}, {"month", "202611"},
                {"query_type", "2"}}},
        {"inbox delete",
            [&](auto s) { sms.DeleteSMSboxMsgid("9", "202612", "delrecvbox", msgSignal<SMSMsgList>(s)); },
            "delrecvbox", {{"msg_id", "9"}, {"user_id", "2001"}, {"month", "202612"}}},
        {"voice homework delete", [&](auto s) { sms.DeleteHomeWorkMsgid("12", msgSignal<SMSMsgList>(s)); },
            "delhomework", {{"msg_id", "12"}, {"user_id", "2001"}}},
        {"favourite with absent name and student",
            [&](auto s) {
                // The two absent values get different defaults: a missing name travels as "" and a
                // missing student as "0". Both keys are still present in the request.
                sms.Fav_msg("5", "2", "2001", std::nullopt, "内容", "2026-12-01 08:00:00", std::nullopt,
                    msgSignal<ResultMsg>(s));
            },
            "fav_msg",
            {{"msg_id", "5"}, {"msg_type", "2"}, {"send_id", "2001"}, {"send_name", ""},
                {"send_content", "内容"}, {"send_date", "2026-12-01 08:00:00"}, {"student_id", "0"}}},
        {"favourite dropped", [&](auto s) { sms.unFav_msg("5", msgSignal<ResultMsg>(s)); }, "cancelfav_msg",
            {{"msg_id", "5"}}},
        {"send with absent type and id, signed",
            [&](auto s) {
                // An absent message type becomes "" while an absent message id becomes "0", and
                // the boolean `true` travels as the text "1".
                sms.sendMsg(std::nullopt, "2001", "0", "4001,4002", "101", std::nullopt,
                    "2026-12-01 08:00:00", "明天放假", true, msgSignal<ResultMsg>(s));
            },
            "sendmsg",
            {{"msgtype", ""}, {"sendid", "2001"}, {"sendmode", "0"}, {"recivid", "4001,4002"},
                {"recivclassid", "101"}, {"sendtime", "2026-12-01 08:00:00"}, {"msgid", "0"},
                {"messagecontent", "明天放假"}, {"issign", "1"}}},
        {"reply, unsigned",
            [&](auto s) {
                // Values that are present pass through unchanged ("1" and "77"), an empty class
                // list is still sent as an empty `recivclassid`, and `false` becomes "0".
                sms.sendMsg(std::string("1"), "2001", "0", "3001", "", std::string("77"), "t", "好的", false,
                    msgSignal<ResultMsg>(s));
            },
            "sendmsg",
            {{"msgtype", "1"}, {"sendid", "2001"}, {"sendmode", "0"}, {"recivid", "3001"},
                {"recivclassid", ""}, {"sendtime", "t"}, {"msgid", "77"}, {"messagecontent", "好的"},
                {"issign", "0"}}},
        {"score batch",
            [&](auto s) {
                // The recipients travel as one text field holding a JSON array, not as nested
                // JSON. `sendmode` is not an argument here; the client adds "0" itself.
                sms.sendHomeWorkMsg("4", "2001", "成绩", "2026-12-01 08:00:00",
                    {{"4001", "语文:95", "李小明"}}, msgSignal<ResultMsg>(s));
            },
            "sendmsgbatch",
            {{"msgtype", "4"}, {"sendid", "2001"}, {"sendmode", "0"}, {"sendtime", "2026-12-01 08:00:00"},
                {"msglist", R"([{"recivid":"4001","messagecontent":"语文:95","username":"李小明"}])"}}},
        {"unread counts send only the envelope", [&](auto s) { sms.get_NoticeNum(msgSignal<Json>(s)); },
            "getnoticenum", {}},
        {"report", [&](auto s) { sms.report("家校互动,9", msgSignal<Json>(s)); }, "feedback",
            {{"content", "家校互动,9"}}},
        {"teacher's likes", [&](auto s) { sms.getmypraisenum("2026-12-01", true, msgSignal<Json>(s)); },
            "getmypraisenum", {{"date", "2026-12-01"}}},
        {"parent's teachers", [&](auto s) { sms.getmypraisenum("2026-12-01", false, msgSignal<Json>(s)); },
            "getpraisenum", {}},
        {"like", [&](auto s) { sms.praise("2001", msgSignal<Json>(s)); }, "praise", {{"teacher_id", "2001"}}},
        {"help list", [&](auto s) { sms.Helpandret("1", msgSignal<Json>(s)); }, "problemlist",
            {{"question_type", "1"}}},
        {"help answer", [&](auto s) { sms.HelpandretDetail("3", msgSignal<Json>(s)); }, "problemdetail",
            {{"question_id", "3"}}},
        {"free traffic", [&](auto s) { sms.GetLiuliang("13900000001", msgSignal<Json>(s)); },
            "getFreefunInfo", {{"dn", "13900000001"}}},
        {"contact groups of the picker",
            [&](auto s) {
                ContactClient::sharedClient().getContact("4", "0", "", msgSignal<ContactGroup>(s));
            },
            "getgroupinfo", {{"type", "4"}, {"grouptype", "0"}, {"groupid", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One terminal serves the whole table, so the previous row's command has to be cleared for
        // the count below to be 1. The reply is registered afterwards, so it stands whatever the
        // clear drops.
        terminal.clear();
        terminal.on(c.commandtype, Json{{"result", 1}, {"desc", "ok"}});
        MainLoopWait wait;
        c.send(wait.signal());
        ASSERT_TRUE(wait.wait());
        // An ASSERT, because the next line reads the last command and needs one to exist. It ends
        // the whole test, so later rows do not run after a failure here.
        ASSERT_EQ(terminal.commandCount(), 1u);
        const ServiceCommand command = terminal.lastCommand();
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.commandtype, c.commandtype);
        EXPECT_EQ(command.field("origin"), "G28R18X6.8.2");
        EXPECT_EQ(command.extendToken, kMsgToken);
        EXPECT_EQ(command.request.header("Accept"), "application/json");
        // Map equality fails on a missing key, an extra key or a different value. An empty search
        // text must therefore be sent as `keystring` "" and not left out, and the unread-count row
        // with `{}` demands that nothing is added to the envelope.
        EXPECT_EQ(command.ownFields(), c.fields);
    }
}

TEST_F(MessageClientsTest, BatchListIsJsonWhateverTheNamesHold)
{
    // A crafted name cannot close its text and add a recipient.
    const std::string list = SMSClinet::batchMessageList(
        {{"4001", "语文\"95\"\n", R"(x","recivid":"9999)"}, {"4002", "数学\\", "张小红"}});
    // Compared as exact text, which also fixes the key order (recivid, messagecontent, username)
    // and keeps Chinese characters unescaped. The wire table's `msglist` row depends on the same
    // form.
    EXPECT_EQ(list,
        R"([{"recivid":"4001","messagecontent":"语文\"95\"\n","username":"x\",\"recivid\":\"9999"},)"
        R"({"recivid":"4002","messagecontent":"数学\\","username":"张小红"}])");
    // Reading the text back shows the escaping loses nothing: two entries go in and two come out,
    // with the quotes, newline and trailing backslash restored.
    const Json parsed = Json::parse(list);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0]["recivid"], "4001");
    EXPECT_EQ(parsed[0]["username"], R"(x","recivid":"9999)");
    EXPECT_EQ(parsed[0]["messagecontent"], "语文\"95\"\n");
    EXPECT_EQ(parsed[1]["messagecontent"], "数学\\");
    // No recipients gives a valid empty array, not an empty string.
    EXPECT_EQ(SMSClinet::batchMessageList({}), "[]");
}

TEST_F(MessageClientsTest, BoxPagesOfEveryShape)
{
    auto& sms = SMSClinet::sharedClient();
    // `result` is optional text, so a missing key can be told from "0". `desc` is raw JSON, so a
    // missing one compares as null and not as "".
    struct PageCase {
        const char* name;
        Json reply;
        std::optional<std::string> result;
        Json desc;
        std::vector<std::string> ids;
    };
    // Numbers and texts end up alike: `result` 1 and "1" both read as "1", and ids "3", 2 and null
    // become "3", "2" and "". A `msglist` that is empty, null or missing gives an empty page,
    // while a record with a null id is kept in its place.
    const std::vector<PageCase> cases = {
        {"success, empty list", {{"result", 1}, {"desc", "无"}, {"msglist", Json::array()}}, "1", "无", {}},
        {"result as text", {{"result", "1"}, {"msglist", nullptr}}, "1", nullptr, {}},
        {"only result 0", {{"result", 0}}, "0", nullptr, {}},
        {"no result", {{"desc", "x"}}, std::nullopt, "x", {}},
        {"three in order",
            {{"result", 1},
                {"msglist",
                    {{{"msg_id", "3"}}, {{"msg_id", 2}}, {{"msg_id", nullptr}, {"content", nullptr}}}}},
            "1", nullptr, {"3", "2", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass registers `receive_box` again on the same terminal, so the test relies on the
        // newest registration being the one that answers.
        auto outcome = run<SMSMsgList>("receive_box", LoopbackReply::json(c.reply),
            [&](auto done) { sms.receivebox("2", "202612", "0", "20", "", done); });
        // Even the reply without a `result` key counts as ok: this flag says the reply arrived and
        // could be read, not that the server agreed.
        ASSERT_TRUE(outcome && outcome->ok());
        EXPECT_EQ(outcome->value().result, c.result);
        EXPECT_EQ(outcome->value().desc, c.desc);
        std::vector<std::string> ids;
        for (const auto& m : outcome->value().msgList)
            ids.push_back(m.msg_id);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(MessageClientsTest, TransportAndReadingFailuresReachTheCompletion)
{
    auto& sms = SMSClinet::sharedClient();
    // The first body is valid and says `result` 1, so only the HTTP status can make it fail. The
    // second breaks off inside a key, so it fails in parsing.
    const std::vector<std::pair<const char*, LoopbackReply>> replies = {
        {"HTTP 500", LoopbackReply::json(Json{{"result", 1}}, 500)},
        {"cut JSON", LoopbackReply::text(R"({"result": 1, "msgl)")},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        auto page = run<SMSMsgList>("send_box", reply,
            [&](auto done) { sms.SMSbox("2", "send_box", "202612", "0", "20", "", done); });
        // A failure must be delivered, not swallowed: the optional has to hold a value, and that
        // value has to be not ok. `run` has already checked that it came once and on the main
        // thread.
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->ok());
        auto groups = run<ContactGroup>("getgroupinfo", reply,
            [&](auto done) { ContactClient::sharedClient().getContact("3", "0", "0", done); });
        ASSERT_TRUE(groups);
        EXPECT_FALSE(groups->ok());
    }
}

// A server refusal is not a failed request. Callers get an ok outcome and have to look at the
// record's own result to learn that the command was turned down.
TEST_F(MessageClientsTest, RefusedRepliesStillReachSuccess)
{
    auto sent = run<ResultMsg>(
        "sendmsg", LoopbackReply::json({{"result", "0"}, {"desc", "没有有效的收件人"}}), [](auto done) {
            SMSClinet::sharedClient().sendMsg(
                std::nullopt, "1", "0", "x", "", std::nullopt, "t", "c", false, done);
        });
    ASSERT_TRUE(sent && sent->ok());
    // The server sent the text "0"; resultValue() gives it as a number.
    EXPECT_EQ(sent->value().resultValue(), 0);
    EXPECT_EQ(sent->value().desc, "没有有效的收件人");

    auto groups = run<ContactGroup>("getgroupinfo",
        LoopbackReply::json(
            {{"result", "0"}, {"desc", "无权限"}, {"groupList", {{{"group_id", 1}}, {{"group_id", "2"}}}}}),
        [](auto done) { ContactClient::sharedClient().getContact("2", "1", "", done); });
    ASSERT_TRUE(groups && groups->ok());
    EXPECT_FALSE(groups->value().succeeded());
    // Groups sent along with a refusal are still parsed, so a filled list is no sign of success.
    EXPECT_EQ(groups->value().groupList.size(), 2u);
}

TEST_F(MessageClientsTest, AbsentCompletionIsNotCalled)
{
    // Answers with HTTP 500 so that the failure path is the one that meets the absent completion.
    terminal.on("praise", [](const ServiceCommand&) {
        return LoopbackReply::json(Json{{"result", 1}}, 500);
    });
    SMSClinet::sharedClient().praise("2001", nullptr);
    // There is no completion to wait for, so the test polls until the terminal has seen the
    // command.
    EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commandCount() == 1; }));
    EXPECT_TRUE(testsupport::settleRequests()); // the reply came and nothing ran
}

} // namespace
