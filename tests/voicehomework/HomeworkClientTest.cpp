// What the voice homework client puts on the wire and what reaches its
// completions: the envelope and keys of each command, records of every reply
// shape, the multipart publication with its query and parts, and voice files
// fetched afresh under names of their own.
#include "clients/chat/IMClient.h"
#include "clients/voicehomework/HomeworkClient.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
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
using testsupport::LoopbackReply;

namespace {

// Drives the homework client against a fake service terminal that records each command and answers
// with a prepared reply. A test sets the reply first, makes the call through run(), which waits
// for the completion and checks that it came once, and then compares the recorded request or the
// parsed result. The client is a shared object, while the token and the user id come from stored
// settings that SetUp writes before each test. Downloads go through the terminal's own HTTP server
// instead of a command.
constexpr const char* kHomeworkToken = "homework-token";

class HomeworkClientTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    // The same client serves each test, so a request left running could reach into the next one.
    // That is why run() also waits for requests to settle.
    HomeworkClient& client = HomeworkClient::sharedClient();

    void SetUp() override
    {
        // The stored token and the one the terminal expects must be the same string, or the
        // envelope check has nothing valid to match. The id \"2001\" is what a comment later
        // carries as user_id, though no caller passes it.
        LoginerUtil::setSecret("accessToken", std::string(kHomeworkToken));
        platform::UserDefaults::standard().setString("id", "2001");
        terminal.expectToken(std::string(kHomeworkToken));
    }

    // Runs one call and returns its one result.
    template<class T>
    std::optional<ServiceResult<T>> run(const std::function<void(HomeworkClient::Done<T>)>& send)
    {
        // The outer optional tells a call that never answered from one that answered with an
        // error: the first leaves it empty, the second fills it with a failed ServiceResult.
        // Callers therefore check the optional before they look inside.
        std::optional<ServiceResult<T>> outcome;
        int calls = 0;
        MainLoopWait wait;
        auto signal = wait.signal();
        // The signal is captured by value while the counter and the outcome are captured by
        // reference, so they belong to this call of run(). The outcome is stored before the signal
        // is given, because the wait may end as soon as it is.
        send([&, signal](ServiceResult<T> result) {
            ++calls;
            outcome.emplace(std::move(result));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        // Waiting on after the first answer is what gives the count below its meaning: a second
        // completion arriving late would raise it to 2.
        EXPECT_TRUE(testsupport::settleRequests()); // then nothing further arrives
        EXPECT_EQ(calls, 1);
        return outcome;
    }

    // Returns the full path. The last component matters to the caller, since publication sends it
    // as the file name of the voice part.
    std::string writeVoice(const std::string& name, const std::string& bytes)
    {
        const std::string path = platform::AppPaths::tmp() + "/" + name;
        platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
        platform::FileSystem::writeAtomically(path, bytes, 0600);
        return path;
    }
};

TEST_F(HomeworkClientTest, EveryCommandSendsItsKeysInTheEnvelope)
{
    // One command with what it must put on the wire. The send function takes a plain signal, which
    // hides the different result types of the three calls and lets one loop run them.
    struct Case {
        const char* name;
        std::function<void(std::function<void()>)> send;
        std::string commandtype;
        std::map<std::string, std::string> fields; // every key besides the envelope
    };
    const Json ok = {{"result", 1}, {"desc", ""}, {"msglist", Json::array()}};
    // The list call is given the search text 作业, yet its expected fields hold only msgid and
    // page_size. The comment text contains an ampersand and Chinese characters, which must come
    // back unchanged.
    const std::vector<Case> cases = {
        {"list (the search key is not sent)",
            [&](auto s) { client.fetchHomeworkListWithMsgId("0", "100", "作业", [s](auto) { s(); }); }, "homeworklist",
            {{"msgid", "0"}, {"page_size", "100"}}},
        {"comments", [&](auto s) { client.fetchCommentReply("7", "0", "25", [s](auto) { s(); }); },
            "homework_replylist", {{"msg_id", "7"}, {"reply_id", "0"}, {"page_size", "25"}}},
        {"comment as the signed-in user",
            [&](auto s) { client.sendHomeworkComment("7", "读得好 & 清楚", [s](auto) { s(); }); }, "homework_replymsg",
            {{"msg_id", "7"}, {"send_content", "读得好 & 清楚"}, {"user_id", "2001"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first keeps lastCommand() from returning the command of the previous case if
        // this one sends nothing.
        terminal.clear();
        terminal.on(c.commandtype, ok);
        MainLoopWait wait;
        c.send(wait.signal());
        ASSERT_TRUE(wait.wait());
        const auto command = terminal.lastCommand();
        EXPECT_EQ(command.commandtype, c.commandtype);
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, kHomeworkToken);
        // The whole maps are compared, so an extra key fails as surely as a missing or altered
        // one.
        EXPECT_EQ(command.ownFields(), c.fields);
    }
}

// Replies mix numbers, strings, nulls and absent keys, and the entities hold text throughout. The
// number 12 becomes \"12\", and both a null imgurl and an absent voideurl become the empty string.
TEST_F(HomeworkClientTest, NullOrMissingFieldsReadAsEmptyTextAndNumbersAsText)
{
    terminal.on("homeworklist",
        Json{{"result", "1"}, {"desc", "ok"},
            {"msglist", Json::array({Json{{"msgid", 12}, {"imgurl", nullptr}, {"msgcontent", "背课文"},
                                        {"commentcount", 3}},
                            Json::object()})}});
    auto list = run<HomeworkList>([&](auto done) { client.fetchHomeworkListWithMsgId("0", "100", "", done); });
    // The first operand says that an answer came, the second that it was a success; value() may be
    // read only when both hold.
    ASSERT_TRUE(list && *list);
    EXPECT_EQ(list->value().result, "1");
    ASSERT_EQ(list->value().homeworkList.size(), 2u);
    const HomeworkEntity& first = list->value().homeworkList[0];
    EXPECT_EQ(first.msgid, "12");
    EXPECT_EQ(first.commentcount, "3");
    EXPECT_EQ(first.msgcontent, "背课文");
    EXPECT_EQ(first.imgurl, "");
    EXPECT_EQ(first.voideurl, "");
    const HomeworkEntity& empty = list->value().homeworkList[1];
    // The second row was an empty object. It still counts as a row, and each of its listed fields
    // must be empty text, so the screens need no null checks for them.
    for (const std::string* field : {&empty.commentcount, &empty.imgurl, &empty.messagecontent, &empty.msgcontent,
             &empty.msgid, &empty.picfilename, &empty.receivename, &empty.recivclassid, &empty.recivid,
             &empty.recodetime, &empty.sendid, &empty.sendmode, &empty.sendtime, &empty.user_avatar, &empty.username,
             &empty.voideurl})
        EXPECT_EQ(*field, "");

    terminal.on("homework_replylist",
        Json{{"result", 1}, {"desc", ""},
            {"msglist", Json::array({Json{{"replytime", nullptr}, {"replycontent", "好"}, {"replyid", 3001}}})}});
    // The comment parser follows the same rules: the null time and the absent user name read as
    // empty, and the numeric reply id 3001 reads as text.
    auto comments = run<HomeworkCommentList>([&](auto done) { client.fetchCommentReply("12", "0", "25", done); });
    ASSERT_TRUE(comments && *comments);
    ASSERT_EQ(comments->value().homeworkCommentList.size(), 1u);
    const HomeworkComment& comment = comments->value().homeworkCommentList[0];
    EXPECT_EQ(comment.replytime, "");
    EXPECT_EQ(comment.replyusername, "");
    EXPECT_EQ(comment.replycontent, "好");
    EXPECT_EQ(comment.replyid, "3001");

    // A null list: the result and description, no rows.
    terminal.on("homeworklist", Json{{"result", 0}, {"desc", "无作业"}, {"msglist", nullptr}});
    // A null msglist is still a successful reply, and so is result 0 here: the list call hands the
    // result on as text and leaves its meaning to the caller, unlike the sending of a comment.
    list = run<HomeworkList>([&](auto done) { client.fetchHomeworkListWithMsgId("0", "100", "", done); });
    ASSERT_TRUE(list && *list);
    EXPECT_EQ(list->value().result, "0");
    EXPECT_EQ(list->value().desc, "无作业");
    EXPECT_TRUE(list->value().homeworkList.empty());
}

TEST_F(HomeworkClientTest, ACommentCountsAsSentOnlyWhenTheResultIsOne)
{
    // The HTTP exchange succeeds, but result 0 turns it into an error of the refused kind that
    // carries the service's desc, so the caller can show the reason.
    terminal.on("homework_replymsg", Json{{"result", 0}, {"desc", "作业不存在"}});
    auto refused = run<Json>([&](auto done) { client.sendHomeworkComment("7", "好", done); });
    ASSERT_TRUE(refused);
    ASSERT_FALSE(*refused);
    EXPECT_TRUE(refused->error().isRefused());
    EXPECT_EQ(refused->error().desc, "作业不存在");

    // Here the result is the string \"1\" and not the number, and it must count as success just
    // the same.
    terminal.on("homework_replymsg", Json{{"result", "1"}, {"desc", "评论成功"}});
    auto sent = run<Json>([&](auto done) { client.sendHomeworkComment("7", "好", done); });
    ASSERT_TRUE(sent && *sent);
}

TEST_F(HomeworkClientTest, PublishingSendsTheQueryAndBothParts)
{
    terminal.on("sendhomework", Json{{"result", 1}, {"desc", "发布成功"}});
    // The length is given because the bytes contain a zero: 4 for OggS, 1 for the zero and 5 for
    // voice make 10. Without it the string would end after OggS, and the test could not show that
    // binary content survives.
    const std::string voice = writeVoice("1700000000.spx", std::string("OggS\0voice", 10));
    auto picture = platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200));
    auto sent = run<Json>([&](auto done) {
        // The text holds characters with a meaning in a query (&, =, # and +) as well as spaces,
        // so a value that was not encoded would be split, cut short or changed on the way.
        client.sendHomeworkWithMode("1", "2001", "4001,4002", "101,101", "李小明,张小红", "3.50s",
            "读课文 & 背诵 a=b #1 +", voice, picture, done);
    });
    ASSERT_TRUE(sent && *sent);
    const auto command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_EQ(command.commandtype, "sendhomework");
    EXPECT_EQ(command.extendToken, kHomeworkToken);
    // Every value arrives whole, the reserved characters of the text included.
    const platform::QueryItems expected = {{"commandtype", "sendhomework"}, {"sendid", "2001"}, {"sendmode", "1"},
        {"recivid", "4001,4002"}, {"recivclassid", "101,101"}, {"receivernames", "李小明,张小红"},
        {"messagecontent", "读课文 & 背诵 a=b #1 +"}, {"recodetime", "3.50s"}};
    // Only the leading items are compared, in order, and more may follow them. The size check must
    // come first, because the range built below would otherwise run past the end of the query.
    ASSERT_GE(command.request.query.size(), expected.size());
    EXPECT_EQ(platform::QueryItems(command.request.query.begin(), command.request.query.begin() + expected.size()),
        expected);
    const auto& parts = command.request.parts;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "fileupload");
    EXPECT_EQ(parts[0].fileName, "pic.jpg");
    EXPECT_EQ(parts[0].contentType, "image/jpg");
    // The picture was handed over as raw pixels, so these two opening bytes show that the client
    // encoded it before sending.
    EXPECT_EQ(parts[0].content.substr(0, 2), "\xFF\xD8"); // a JPEG
    EXPECT_EQ(parts[1].name, "voidefile");
    EXPECT_EQ(parts[1].fileName, "1700000000.spx");
    EXPECT_EQ(parts[1].contentType, "audio/spx");
    EXPECT_EQ(parts[1].content, std::string("OggS\0voice", 10));
}

// Text alone is a valid homework: with an empty voice path and a null picture the request has no
// parts. Success then depends on the body, as a reply without JSON fails even when its HTTP status
// is not an error.
TEST_F(HomeworkClientTest, PublishingWithoutPhotoOrVoiceSendsNoPartsAndJudgesTheResult)
{
    struct Case {
        const char* name;
        LoopbackReply reply;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"result 1", LoopbackReply::json({{"result", 1}}), true},
        {"result 0 with its reason", LoopbackReply::json({{"result", 0}, {"desc", "没有有效的收件人"}}), false},
        {"an error page", LoopbackReply::text("<html>error</html>", "text/html", 500), false},
        {"no JSON", LoopbackReply::text("ok"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler keeps its own copy of the reply, so it does not depend on the loop variable
        // after this round.
        terminal.on("sendhomework", [reply = c.reply](const auto&) { return reply; });
        auto sent = run<Json>([&](auto done) {
            client.sendHomeworkWithMode("1", "2001", "4001", "101", "李小明", "0.00s", "只有文字", "", nullptr, done);
        });
        ASSERT_TRUE(sent);
        EXPECT_EQ(static_cast<bool>(*sent), c.ok);
        EXPECT_TRUE(terminal.lastCommand().request.parts.empty());
        EXPECT_EQ(terminal.lastCommand().field("recodetime"), "0.00s");
    }
    // A voice file that is gone: an error, and nothing is sent.
    terminal.clear();
    // A path that is given but cannot be read is not treated like an empty path. The call ends
    // with an error before a command goes out, so no homework is published without its recording.
    auto missing = run<Json>([&](auto done) {
        client.sendHomeworkWithMode(
            "1", "2001", "4001", "101", "李小明", "2.00s", "", platform::AppPaths::tmp() + "/gone.spx", nullptr, done);
    });
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
    EXPECT_EQ(terminal.commandCount(), 0u);
}

// A download does not reuse a file already fetched, and its local name is derived from the whole
// address. Two addresses that both end in a.spx therefore cannot overwrite each other.
TEST_F(HomeworkClientTest, VoiceFilesAreFetchedAfreshUnderANameOfTheirAddress)
{
    int served = 0;
    terminal.http().route("GET", "/files/voice/a.spx", [&served](const auto&) {
        // The counter is read before it is raised, so the first request gets \"first\" and later
        // ones get \"second\". The file's content thus tells whether the address was really
        // fetched again.
        return LoopbackReply::text(served++ == 0 ? "first" : "second", "audio/spx");
    });
    terminal.http().route("GET", "/other/a.spx",
        [](const auto&) { return LoopbackReply::text("other", "audio/spx"); });
    const std::string address = terminal.http().url("/files/voice/a.spx");
    auto first = run<std::string>([&](auto done) { client.downloadSPX(address, done); });
    ASSERT_TRUE(first && *first);
    // The path must be the one IMClient works out for the same address, so code that knows only
    // the address can find the file.
    EXPECT_EQ(first->value(), IMClient::localFileFor(address));
    EXPECT_EQ(platform::FileSystem::readFile(first->value()), "first");

    // The same address again: fetched again, the file replaced.
    auto again = run<std::string>([&](auto done) { client.downloadSPX(address, done); });
    ASSERT_TRUE(again && *again);
    EXPECT_EQ(again->value(), first->value());
    EXPECT_EQ(platform::FileSystem::readFile(again->value()), "second");

    // Another address ending in the same file name gets a file of its own.
    auto other = run<std::string>([&](auto done) { client.downloadSPX(terminal.http().url("/other/a.spx"), done); });
    ASSERT_TRUE(other && *other);
    EXPECT_NE(other->value(), first->value());
    // Reading the earlier file once more shows that the download from the other address left it
    // alone.
    EXPECT_EQ(platform::FileSystem::readFile(first->value()), "second");

    // Two addresses with other schemes and one with no scheme at all. Each must still end through
    // its completion, with an error, since run() fails if no answer comes.
    for (const std::string bad : {"file:///etc/passwd", "ftp://127.0.0.1/a.spx", "a.spx"}) {
        SCOPED_TRACE(bad);
        auto refused = run<std::string>([&](auto done) { client.downloadSPX(bad, done); });
        ASSERT_TRUE(refused);
        EXPECT_FALSE(*refused);
    }
    // No route was registered for this path, so the failure comes from the server's reply and not
    // from the form of the address.
    auto missing = run<std::string>([&](auto done) { client.downloadSPX(terminal.http().url("/missing.spx"), done); });
    ASSERT_TRUE(missing);
    EXPECT_FALSE(*missing);
}

// Each command is registered with a well-formed reply as its starting point, and the sweep then
// calls the body once per run. What matters is that the calls end, whether with a value or an
// error, so the results are not looked at.
TEST_F(HomeworkClientTest, HostileRepliesEndEveryCallOnce)
{
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "homeworklist",
        {{"result", 1}, {"desc", ""},
            {"msglist", Json::array({Json{{"msgid", "1"}, {"msgcontent", "作业"}, {"voideurl", "http://x/a.spx"}}})}});
    sweep.command(terminal, "homework_replylist",
        {{"result", 1}, {"desc", ""}, {"msglist", Json::array({Json{{"replyid", "3001"}, {"replycontent", "好"}}})}});
    sweep.command(terminal, "homework_replymsg", {{"result", 1}, {"desc", "评论成功"}});
    sweep.command(terminal, "sendhomework", {{"result", 1}, {"desc", "发布成功"}});
    const size_t runs = sweep.run([&](const std::string&) {
        // The counter is new in each run and its callbacks refer to it, so the body must not
        // return before the four calls have ended; the wait at its end sees to that.
        int ended = 0;
        client.fetchHomeworkListWithMsgId("0", "100", "", [&](auto) { ++ended; });
        client.fetchCommentReply("1", "0", "25", [&](auto) { ++ended; });
        client.sendHomeworkComment("1", "好", [&](auto) { ++ended; });
        client.sendHomeworkWithMode("1", "2001", "4001", "101", "李小明", "0.00s", "作业", "", nullptr,
            [&](auto) { ++ended; });
        ASSERT_TRUE(MainLoopWait::until([&] { return ended == 4; }));
    });
    // Guards against a sweep that passes because it hardly ran.
    EXPECT_GT(runs, 10u);
}

} // namespace
