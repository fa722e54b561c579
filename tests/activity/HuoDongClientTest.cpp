// The activity client against the fake service terminal (real HTTP): every
// operation's command and keys, the envelope's token, the reply statuses, the
// failures, the class read at each request, the uploads' query and file part,
// and the community lookup's signature.
#include "clients/activity/HuoDongClient_sq.h"
#include "core/CommunityAccessToken.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <type_traits>

using namespace hs;
using platform::FormFields;
using platform::Json;
using testsupport::FakeServiceTerminal;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// What a request's callback left behind. calls starts at 0 and is counted up, not set, so a
// callback that fires twice before the test looks shows up as 2. A failed call leaves status at -1
// as well, because only a successful record fills it in.
struct ClientOutcome {
    int calls = 0;
    bool ok = false;
    bool onMain = false;
    long long status = -1; // -1 for records without a status
    std::optional<CallError> error;
};

// Builds a callback that writes into out and then wakes the waiting test. out is captured by
// reference and must outlive the reply; signal is copied into the callback. The value itself is
// dropped, so a test that needs the record's contents has to pass its own callback.
template<class T>
HuoDongClient_sq::Done<T> into(ClientOutcome& out, std::function<void()> signal)
{
    return [&out, signal](ServiceResult<T> result) {
        ++out.calls;
        out.onMain = platform::RunLoop::main().isMainThread();
        out.ok = result.ok();
        // The status branch is chosen at compile time: a T that doesn't derive from
        // HuoDongBaseList_sq may have no responseStatus, and a plain if would not compile for it.
        if (!result)
            out.error = result.error();
        else if constexpr (std::is_base_of_v<HuoDongBaseList_sq, T>)
            out.status = result.value().responseStatus;
        // Signalled last, so every field is written before the waiting test goes on to read them.
        signal();
    };
}

using Send = std::function<void(HuoDongClient_sq&, ClientOutcome&, std::function<void()>)>;

// One row of the operation table: the command expected on the wire, the keys expected besides
// commandtype, origin and extend, and the call that should produce them.
struct OperationCase {
    const char* commandType;
    FormFields keys;
    Send send;
};

// Each test gets its own fake terminal but the same shared client, token store and user defaults.
// SetUp therefore writes every value the tests rely on, which also undoes what an earlier test
// changed, such as CLASS_ID set to 102 or a removed user_id.
class HuoDongClientTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    HuoDongClient_sq& client = HuoDongClient_sq::sharedClient();

    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", "svc-token");
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("CLASS_ID", "101");
        defaults.setString("user_id", "3001");
        defaults.setString("userType", "3");
        defaults.setString("KEY_ISINTERNET", "1");
        // Must match the secret stored above, since this is the token the terminal is told to look
        // for in the envelopes it receives.
        terminal.expectToken("svc-token");
    }
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Turns an asynchronous call into a synchronous one: it sends, waits for the callback's signal
    // and returns a copy of the outcome.
    ClientOutcome run(const Send& send)
    {
        ClientOutcome out;
        MainLoopWait wait;
        send(client, out, wait.signal());
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void. After a timeout, calls is still 0 and ok still false, so the
        // caller's checks fail too.
        EXPECT_TRUE(wait.wait());
        return out;
    }
};

// The table of calls and their expected keys. Commands repeat (getevents twice, getworks three
// times), so a command name does not identify a row. Values no call passes in, such as clazz_id
// 101, userId 3001 and flag 1, come from the defaults written in SetUp.
std::vector<OperationCase> operationCases()
{
    using C = HuoDongClient_sq;
    return {
        {"getactposters", {{"flag", "1"}, {"userId", "3001"}, {"userType", "3"}},
            [](C& c, ClientOutcome& o, auto s) { c.getactposters(into<HaiBaoCommentList_sq>(o, s)); }},
        {"getacts", {}, [](C& c, ClientOutcome& o, auto s) { c.getAllActs(into<ActsList_sq>(o, s)); }},
        {"getactcities", {},
            [](C& c, ClientOutcome& o, auto s) { c.getactcities(into<ActCitiesList_sq>(o, s)); }},
        {"getawardnotes", {},
            [](C& c, ClientOutcome& o, auto s) { c.getawardnotes(into<AwardNotesList_sq>(o, s)); }},
        {"getacttypes", {},
            [](C& c, ClientOutcome& o, auto s) { c.getacttypes(into<ActtypesList_sq>(o, s)); }},
        {"getworktypes", {},
            [](C& c, ClientOutcome& o, auto s) { c.getworktypes(into<ActtypesList_sq>(o, s)); }},
        {"getevents",
            {{"type", "2"}, {"city_id", "1"}, {"time_start", "2026-12-01"}, {"time_end", "2026-12-31"},
                {"page", "1"}, {"page_size", "25"}},
            [](C& c, ClientOutcome& o, auto s) {
                // The range form sends time_start and time_end; the single-day form in the next
                // row sends one time key instead under the same command.
                c.getListEventsiViaType(2, "1", "2026-12-01", "2026-12-31", 1, 25, into<ActList_sq>(o, s));
            }},
        {"getevents",
            {{"type", "1"}, {"city_id", "0"}, {"time", "2026-12-12"}, {"page", "1"}, {"page_size", "25"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.getListEventsiViaTypeWithRobticket(1, "0", "2026-12-12", 1, 25, into<ActList_sq>(o, s));
            }},
        {"robticket", {{"msgid", "0"}, {"event_id", "11"}, {"clazz_id", "101"}},
            [](C& c, ClientOutcome& o, auto s) {
                // Only the event id is an argument. The client adds msgid 0 and takes clazz_id
                // from CLASS_ID.
                c.getRobticketWidthEventId("11", into<HuoDongUsual_sq>(o, s));
            }},
        {"getinteractives", {},
            [](C& c, ClientOutcome& o, auto s) { c.getInteractives(into<InteractivesList_sq>(o, s)); }},
        {"postinteraction", {{"event_id", "11"}, {"content", "大家好 & 再见"}},
            [](C& c, ClientOutcome& o, auto s) {
                // The space, the ampersand and the Chinese text must survive form encoding; an
                // unescaped & would end the content field early.
                c.getPostInteractionWithEventId("11", "大家好 & 再见", into<HuoDongUsual_sq>(o, s));
            }},
        {"getworks",
            {{"type", "3"}, {"event_id", "1"}, {"work_type", "1"}, {"page", "1"}, {"page_size", "1000"}},
            [](C& c, ClientOutcome& o, auto s) {
                // This variant has no city argument, and the exact comparison of fields would
                // reject a city key. The next two variants do send one.
                c.geWorksWithType("3", "1", "1", 1, 1000, into<WorkList_sq>(o, s));
            }},
        {"getworks",
            {{"type", "1"}, {"event_id", "1"}, {"work_type", "0"}, {"city", "2"}, {"page", "1"},
                {"page_size", "1000"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.geWorksWithType2("1", "1", "0", "2", 1, 1000, into<WorkList_sq>(o, s));
            }},
        {"getworks",
            {{"type", "4"}, {"event_id", "1"}, {"work_type", "0"}, {"city", "0"}, {"page", "2"},
                {"page_size", "10"}},
            [](C& c, ClientOutcome& o, auto s) {
                // Page 2 and size 10 differ from the other getworks rows, so a fixed page or size
                // in this variant would be noticed.
                c.geWorksWithTypeme("4", "1", "0", "0", 2, 10, into<WorkList_sq>(o, s));
            }},
        {"getworkdetail", {{"work_id", "31"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.getWorkDetailWithWorkId("31", into<WorkDetailInfo>(o, s));
            }},
        {"postvote", {{"work_id", "31"}, {"msgid", "0"}, {"clazz_id", "101"}},
            [](C& c, ClientOutcome& o, auto s) { c.postvoteWithWorkId("31", into<HuoDongUsual_sq>(o, s)); }},
        {"getmoments", {{"event_id", "21"}, {"page_size", "25"}, {"msgid", "40"}},
            [](C& c, ClientOutcome& o, auto s) {
                // The second argument goes out as msgid here: 40 in, 40 on the wire.
                c.getMomentsWithEventId("21", "40", 25, into<MomentsList_sq>(o, s));
            }},
        {"getmomentcoms", {{"moment_id", "41"}, {"page_size", "25"}, {"msgid", "0"}},
            [](C& c, ClientOutcome& o, auto s) {
                // Unlike getMomentsWithEventId, the second argument does not reach the wire: the
                // call passes 99 and the expected msgid is 0.
                c.getMomentcomsWithMomentId("41", "99", 25, into<MomentcomsList_sq>(o, s));
            }},
        {"getmomentpraises", {{"moment_id", "41"}, {"msgid", "0"}, {"clazz_id", "101"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.getMomentPraisesWithMomentId("41", into<MomentPraisesList_sq>(o, s));
            }},
        {"postworkcom", {{"moment_id", "41"}, {"content", "真棒"}, {"msgid", "0"}, {"clazz_id", "101"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.postworkcomWithMomentId("41", "真棒", into<HuoDongUsual_sq>(o, s));
            }},
        {"postworkpraise", {{"moment_id", "41"}, {"msgid", "0"}, {"clazz_id", "101"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.postworkpraiseWithMomentId("41", into<HuoDongUsual_sq>(o, s));
            }},
        {"getusertickets", {{"msgid", "0"}, {"clazz_id", "101"}},
            [](C& c, ClientOutcome& o, auto s) { c.getuserticket(into<ActList_sq>(o, s)); }},
        {"getnotices", {{"type", "1"}, {"page", "0"}, {"page_size", "3"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.getNoticesWithType("1", 0, 3, into<NoticesList_sq>(o, s));
            }},
        {"getnoticedetail", {{"notice_id", "5"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.getNoticedetailWithid("5", into<NoticedetailInfo_sq>(o, s));
            }},
        {"getinteractions", {{"event_id", "11"}, {"msgid", "0"}, {"clazz_id", "101"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.getInteractionsWithEventId("11", into<InteractionsList_sq>(o, s));
            }},
        {"searchworks",
            {{"city_id", "1"}, {"work_school", "阳光"}, {"work_class", ""}, {"work_user", "李"},
                {"work_title", "书"}, {"page", "1"}, {"page_size", "25"}},
            [](C& c, ClientOutcome& o, auto s) {
                // The empty class name must still go out as an empty work_class key; leaving the
                // key out would make the field maps differ.
                c.searchworksWithCityId("1", "阳光", "", "李", "书", 1, 25, into<WorkList_sq>(o, s));
            }},
        {"getshowdetail", {{"moment_id", "41"}},
            [](C& c, ClientOutcome& o, auto s) {
                c.getshowdetailWithMomentId("41", into<ShowDetailInfo>(o, s));
            }},
    };
}

} // namespace

// Runs each row of the table through the terminal and compares the complete set of fields, so an
// extra key fails just as a missing one does.
TEST_F(HuoDongClientTest, EveryOperationSendsItsCommandKeysAndAFreshEnvelope)
{
    std::set<std::string> extends;
    for (const auto& operation : operationCases()) {
        SCOPED_TRACE(operation.commandType);
        // Forgets the previous row's traffic, so that lastCommand below can only refer to this
        // row's request.
        terminal.clear();
        terminal.on(operation.commandType, Json{{"result", 1}, {"desc", "ok"}, {"msglist", Json::array()}});
        const auto out = run(operation.send);
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.ok);
        EXPECT_TRUE(out.onMain);
        // Not compared with 1, because records without a status stay at -1. 2 is the status of a
        // readable reply whose result is not 1.
        EXPECT_NE(out.status, 2);

        const auto command = terminal.lastCommand();
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, "svc-token");
        EXPECT_EQ(command.request.method, "POST");
        EXPECT_EQ(command.request.header("Accept"), "application/json");
        EXPECT_NE(command.request.header("Content-Type").find("application/x-www-form-urlencoded"),
            std::string::npos);
        // extend differs from request to request, so it is copied from the received command; its
        // token was checked above. Everything else in the expected map is fixed beforehand.
        FormFields expected = operation.keys;
        expected["commandtype"] = operation.commandType;
        expected["origin"] = ServerConfig::entry(ServerConfig::kRequestOrigin);
        expected["extend"] = command.extend;
        EXPECT_EQ(command.fields, expected);
        EXPECT_TRUE(command.request.query.empty());
        extends.insert(command.extend);
    }
    // The set drops duplicates, so its size equals the number of rows only if no two requests
    // carried the same extend. A client that reused an envelope would leave it smaller.
    EXPECT_EQ(extends.size(), operationCases().size());
}

TEST_F(HuoDongClientTest, RepliesBecomeRecordsWhateverTheirResultAndOnlyUnreadableOnesFail)
{
    // A result of 1, as number or string, gives status 1. Any other readable reply here gives 2,
    // including a missing or null result, an array at the top level and a blank body. Cut-off
    // JSON, an HTML page and an HTTP 500 are errors and leave status at -1.
    const struct {
        LoopbackReply reply;
        bool ok;
        long long status;
    } cases[] = {
        {LoopbackReply::json({{"result", 1}}), true, 1},
        {LoopbackReply::json({{"result", "1"}}), true, 1},
        {LoopbackReply::json({{"result", 0}, {"desc", "票已抢光"}}), true, 2},
        {LoopbackReply::json({{"result", "2"}}), true, 2},
        {LoopbackReply::json({{"desc", "x"}}), true, 2},
        {LoopbackReply::json({{"result", nullptr}}), true, 2},
        {LoopbackReply::json(Json::array({1, 2})), true, 2},
        {LoopbackReply::text(" ", "text/plain"), true, 2},
        {LoopbackReply::text("{\"result\": 1", "text/plain"), false, -1},
        {LoopbackReply::text("<html>oops</html>", "text/html", 200), false, -1},
        {LoopbackReply::text("busy", "text/plain", 500), false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // The handler keeps its own copy of the reply and takes the place of the one set for
        // robticket in the previous round.
        terminal.on("robticket", [reply = c.reply](const auto&) { return reply; });
        const auto out = run([](auto& client, auto& o, auto s) {
            client.getRobticketWidthEventId("11", into<HuoDongUsual_sq>(o, s));
        });
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.onMain);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.status, c.status);
    }
    // Without a callback the reply is dropped quietly.
    client.getAllActs(nullptr);
    // There is no callback to wait for, so the arrival of the command at the terminal is polled
    // instead. Arrival only proves that the request went out, hence the second wait for the reply
    // to be dealt with.
    ASSERT_TRUE(MainLoopWait::until([&] { return !terminal.commands("getacts").empty(); }));
    ASSERT_TRUE(testsupport::settleRequests());
}

TEST_F(HuoDongClientTest, TheClassIsReadAtEachRequest)
{
    terminal.on("postvote", Json{{"result", 1}});
    run([](auto& c, auto& o, auto s) { c.postvoteWithWorkId("31", into<HuoDongUsual_sq>(o, s)); });
    EXPECT_EQ(terminal.lastCommand().field("clazz_id"), "101");
    // A class switch (or another user's sign-in) reaches the next request.
    platform::UserDefaults::standard().setString("CLASS_ID", "102");
    // The same client object sends again after the change, so a class id remembered from
    // construction or from the first request would still read 101 here.
    run([](auto& c, auto& o, auto s) { c.postvoteWithWorkId("31", into<HuoDongUsual_sq>(o, s)); });
    EXPECT_EQ(terminal.lastCommand().field("clazz_id"), "102");
}

TEST_F(HuoDongClientTest, PostersSendEmptyUserKeysAndTheServiceAccountFlag)
{
    auto& defaults = platform::UserDefaults::standard();
    // Removed rather than set to an empty string, so the client has to cope with values that are
    // absent.
    defaults.removeObjectForKey("user_id");
    defaults.removeObjectForKey("userType");
    defaults.setString("KEY_ISINTERNET", "0");
    terminal.on("getactposters", Json{{"result", 1}});
    run([](auto& c, auto& o, auto s) { c.getactposters(into<HaiBaoCommentList_sq>(o, s)); });
    const auto command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    // KEY_ISINTERNET passes through as the flag: 0 here, 1 in the operation table.
    EXPECT_EQ(command.field("flag"), "0");
    // Checked separately from the value: with nothing stored, the key itself must still be sent.
    EXPECT_TRUE(command.hasField("userId"));
    EXPECT_EQ(command.field("userId"), "");
    EXPECT_EQ(command.field("userType"), "");
}

TEST_F(HuoDongClientTest, UploadsCarryEachValueEscapedAndTheFileAsOnePart)
{
    UserWorkInfo work;
    work.m_strEventId = "1";
    work.m_strWorkType = "2";
    work.m_strWorkCity = "1";
    // The &, = and ? in these values would change the query if sent raw. This one would break into
    // work_school=阳光 and a stray 实验=小学.
    work.m_strWorkSchool = "阳光&实验=小学";
    work.m_strWorkClass = "一(1)班";
    work.m_strUserName = "李小明";
    work.m_strWorkName = "我的书 & 画?";
    work.m_strWorkFile = "upload.jpg";
    work.m_strMimeType = "image/jpeg";
    // The length is given explicitly because the data holds zero bytes; without it the string
    // would stop after the first four. 16 covers the 15 bytes written out plus the literal's
    // closing zero.
    const std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00 & %", 16);
    terminal.on("postwork", Json{{"result", 1}, {"desc", "上传成功"}});
    auto out = run([&](auto& c, auto& o, auto s) {
        c.uploadWorkWithWorkInfo(work, bytes, into<HuoDongUsual_sq>(o, s));
    });
    EXPECT_TRUE(out.ok);
    EXPECT_TRUE(out.onMain);
    EXPECT_EQ(out.status, 1);

    auto command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_EQ(command.extendToken, "svc-token");
    const auto& request = command.request;
    // The boundary is a fixed string, so by the multipart rules it must not occur inside the
    // uploaded content.
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=6vf0p5l412q");
    const platform::QueryItems expectedQuery{{"commandtype", "postwork"}, {"event_id", "1"},
        {"work_type", "2"}, {"work_city", "1"}, {"work_school", "阳光&实验=小学"}, {"work_class", "一(1)班"},
        {"user_name", "李小明"}, {"work_name", "我的书 & 画?"},
        {"origin", ServerConfig::entry(ServerConfig::kRequestOrigin)}, {"extend", command.extend}};
    // Compares the decoded values, which shows that escaping and unescaping give back the original
    // text.
    EXPECT_EQ(request.query, expectedQuery);
    // The raw text is checked as well, since a space sent unescaped could still decode to the
    // right value.
    EXPECT_EQ(request.rawQuery.find(' '), std::string::npos);
    // A single part means the values travel in the query alone and are not repeated in the body.
    ASSERT_EQ(request.parts.size(), 1u);
    EXPECT_EQ(request.parts[0].name, "work_file");
    EXPECT_EQ(request.parts[0].fileName, "upload.jpg");
    EXPECT_EQ(request.parts[0].contentType, "image/jpeg");
    EXPECT_EQ(request.parts[0].content, bytes);

    // The highlight upload sends only the event and the title; an HTML page with
    // status 200 is a record without content.
    work.m_strWorkFile = "upload.mov";
    work.m_strMimeType = "video/quicktime";
    // The same kind of page that counts as unreadable for robticket is accepted here: the upload
    // reports success with status 2.
    terminal.on("postshowtime",
        [](const auto&) { return LoopbackReply::text("<html>error</html>", "text/html", 200); });
    // work still holds the school, class and user name from the first upload, so the shorter query
    // below shows that this call leaves them out. The "movie" argument does not appear in that
    // query either.
    out = run([&](auto& c, auto& o, auto s) { c.postshowtime(work, "movie", into<HuoDongUsual_sq>(o, s)); });
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.status, 2);
    command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    // The extra parentheses keep the commas of the braced list from being taken as separators
    // between macro arguments.
    EXPECT_EQ(command.request.query,
        (platform::QueryItems{{"commandtype", "postshowtime"}, {"event_id", "1"},
            {"work_name", "我的书 & 画?"}, {"origin", ServerConfig::entry(ServerConfig::kRequestOrigin)},
            {"extend", command.extend}}));
    ASSERT_EQ(command.request.parts.size(), 1u);
    EXPECT_EQ(command.request.parts[0].fileName, "upload.mov");
    EXPECT_EQ(command.request.parts[0].contentType, "video/quicktime");

    // Uploads accept an unreadable page, but not an HTTP error status: 503 arrives as a transport
    // error instead of a record.
    terminal.on("postwork", [](const auto&) { return LoopbackReply::text("down", "text/plain", 503); });
    out = run(
        [&](auto& c, auto& o, auto s) { c.uploadWorkWithWorkInfo(work, "x", into<HuoDongUsual_sq>(o, s)); });
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error && out.error->isTransport());
}

// Covers the postshowtime overload that takes an event id, a title and a picture name. It sends
// the postwork command, and its values go into the multipart body as parts of their own, not into
// the query.
TEST_F(HuoDongClientTest, TheBundlePictureUploadSendsItsFieldsInTheBody)
{
    terminal.on("postwork", Json{{"result", 1}});
    const auto out = run([](auto& c, auto& o, auto s) {
        c.postshowtime("21", "合影", "avatar_0.png", into<HuoDongUsual_sq>(o, s));
    });
    EXPECT_EQ(out.calls, 1);
    // Reads the raw HTTP request, because the fields have to be picked out of the body parts by
    // hand.
    const auto request = terminal.http().lastRequest();
    EXPECT_TRUE(request.query.empty());
    std::map<std::string, std::string> fields;
    // Points into request.parts, so it is valid only while request is alive and unchanged.
    const testsupport::RecordedPart* file = nullptr;
    for (const auto& part : request.parts) {
        // A part without a file name is a plain form field; one with a file name is the picture.
        if (part.fileName.empty())
            fields[part.name] = part.content;
        else
            file = &part;
    }
    EXPECT_EQ(fields["commandtype"], "postwork");
    EXPECT_EQ(fields["event_id"], "21");
    EXPECT_EQ(fields["work_name"], "合影");
    EXPECT_EQ(fields["work_file"], "avatar_0.png");
    // Decrypts the envelope and checks that it begins with the token and a comma: rfind from
    // position 0 returns 0 only for a prefix. If decryption fails, the empty string fails the
    // check too.
    EXPECT_EQ(QLNEncrypt::decryptDES(fields["extend"]).value_or("").rfind("svc-token,", 0), 0u);
    // Fatal, because the following lines dereference the pointer.
    ASSERT_NE(file, nullptr);
    // The picture's own name travels only in the work_file text field; the file part is called
    // upload.jpg whatever the source.
    EXPECT_EQ(file->fileName, "upload.jpg");
    EXPECT_EQ(file->contentType, "image/jpg");
    // FF D8 are the opening bytes of a JPEG, so the content sent is JPEG data although the named
    // picture ends in .png.
    EXPECT_EQ(file->content.substr(0, 2), "\xFF\xD8");
}

// The lookup goes to the community server rather than the service terminal, so a second loopback
// server stands in for it and the configured base URL is pointed there.
TEST_F(HuoDongClientTest, TheUserLookupIsSignedOverTheCommunityTokenItSends)
{
    LoopbackHttpServer community;
    // The entry is global state, so the old value is kept and put back at the end, as the
    // community token is cleared.
    const std::string previousEntry = ServerConfig::entry(ServerConfig::kCommunityBaseURL);
    ServerConfig::setEntry(ServerConfig::kCommunityBaseURL, community.url());
    CommunityAccessToken::set("community-token");
    community.route("POST", HuoDongClient_sq::kUserLookupPath, [](const auto&) {
        return LoopbackReply::json(
            {{"result", 1}, {"info", Json::array({{{"userid", 88}, {"number", "3001"}}})}});
    });
    ClientOutcome out;
    std::optional<UserHeader> header;
    MainLoopWait wait;
    auto signal = wait.signal();
    // Uses its own callback instead of run, because the test needs the returned header and into
    // would discard it.
    client.getUserHeadWithUserId("3001", [&](ServiceResult<UserHeader> result) {
        out.onMain = platform::RunLoop::main().isMainThread();
        if (result)
            header = result.value();
        signal();
    });
    ASSERT_TRUE(wait.wait());
    ASSERT_TRUE(header);
    EXPECT_TRUE(out.onMain);
    // The reply's userid is the number 88 and becomes the string "88"; its number key fills
    // numbers.
    EXPECT_EQ(header->userId, "88");
    EXPECT_EQ(header->numbers, "3001");

    const auto request = community.lastRequest();
    const auto form = request.form();
    EXPECT_EQ(form.at("access_token"), "community-token");
    EXPECT_EQ(form.at("numbers"), "3001");
    EXPECT_EQ(form.at("v"), "1.0");
    // The lookup is addressed by its path, so it carries no commandtype, though origin and extend
    // are still sent.
    EXPECT_FALSE(form.count("commandtype"));
    EXPECT_EQ(form.at("origin"), ServerConfig::entry(ServerConfig::kRequestOrigin));
    // The signed text joins key=value pairs with no separator, in alphabetical order of the keys.
    // Its names differ from the form's: access-token for access_token and remoteid for numbers.
    // Changing either the token or the number sent therefore requires the same change in the
    // signed text.
    EXPECT_EQ(form.at("sig"), QLNEncrypt::QLNmd5("access-token=community-tokenremoteid=3001type=1v=1.0"));
    // Two tokens travel together: the community token in access_token, and the service token
    // inside the encrypted extend.
    EXPECT_EQ(QLNEncrypt::decryptDES(form.at("extend")).value_or("").rfind("svc-token,", 0), 0u);
    CommunityAccessToken::set(std::nullopt);
    ServerConfig::setEntry(ServerConfig::kCommunityBaseURL, previousEntry);
}
