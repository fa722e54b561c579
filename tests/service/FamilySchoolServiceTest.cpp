// The family-school commands of the stand-in service, sent by the program's own
// message and contact-group clients: the contact groups of a teacher and of a
// parent, a score batch reaching the parents' inboxes, favourites, likes and
// the help questions.
#include "ServiceFixture.h"

#include "clients/addressbook/ContactClient.h"
#include "clients/familyschool/SMSClinet.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Image.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Drives the shared message and contact-group clients against the fixture's service and compares
// what comes back with the seeded rows. The session is shared state: signInAs stores a token and a
// role, and the client calls that follow run as that user, so a test signs in before its requests
// and again whenever it changes sides. ask turns a callback call into a plain return value, and
// groups, inbox and boxRows build on it. The tests then look at one action from several sides: the
// reply, the boxes of sender and receiver, and in places the database.
class FamilySchoolServiceTest : public ServiceFixture {
protected:
    void TearDown() override
    {
        // The secret outlives the test object, so it is cleared here; otherwise the next test
        // would start with this one's session.
        LoginerUtil::setSecret("accessToken", std::nullopt);
        ServiceFixture::TearDown();
    }

    // Makes login the current user; the tests pass "1" as type for the teacher and "3" for
    // parents. The ASSERT leaves only this helper, not the calling test: after a failed sign-in
    // the failure is recorded, the earlier token and type stay, and the test goes on.
    void signInAs(const std::string& login, const std::string& type)
    {
        const std::string token = signIn(login);
        ASSERT_FALSE(token.empty());
        LoginerUtil::setSecret("accessToken", token);
        platform::UserDefaults::standard().setString("type", type);
    }

    // Only T is named by the caller; Client and Send are deduced. send receives the client and a
    // completion callback and must pass that callback to exactly one client call. The test thread
    // blocks until the callback signals. A missing or failed answer is recorded as a test failure
    // and yields T{}, so T must be default constructible and callers can read the value without a
    // check of their own.
    template<class T, class Client, class Send>
    T ask(Client& client, Send send)
    {
        // Stays empty until the callback runs, which keeps "no answer" apart from "answered with
        // an error".
        std::optional<ServiceResult<T>> result;
        MainLoopWait wait;
        // The result is stored before the signal, because the waiting code reads it as soon as it
        // wakes.
        send(client, [&result, signal = wait.signal()](ServiceResult<T> r) {
            result.emplace(std::move(r));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        // The error text is added only when an answer came and was a failure; without an answer
        // there is no error() to read.
        EXPECT_TRUE(result && result->ok()) << (result && !result->ok() ? result->error().desc : "");
        return result && result->ok() ? result->value() : T{};
    }

    // The test below shows what grouptype changes: "0" brings the groups with their members, "1"
    // brings the first group without any.
    ContactGroup groups(const std::string& grouptype)
    {
        return ask<ContactGroup>(ContactClient::sharedClient(),
            [&](auto& c, auto done) { c.getContact("2", grouptype, "", done); });
    }

    // Asks for the current month only, while boxRows also asks for the month before when the seed
    // may lie there.
    SMSMsgList inbox(const std::string& category)
    {
        const std::string month = platform::DateFormat::format(platform::WallClock::now(), "yyyyMM");
        return ask<SMSMsgList>(SMSClinet::sharedClient(),
            [&](auto& c, auto done) { c.SMSbox(category, "receive_box", month, "0", "20", "", done); });
    }

    // The rows a box of the signed-in user lists, newest first, as "sender→receiver: text".
    // The seed's messages are of the last quarter of an hour: both months are asked
    // when it began in the month before.
    std::vector<std::string> boxRows(const std::string& box, const std::string& category)
    {
        // Read once, so that both month strings come from the same instant even if the month turns
        // while the requests run.
        const double now = platform::WallClock::now();
        std::vector<std::string> months{platform::DateFormat::format(now, "yyyyMM")};
        // The clock counts seconds. At 00:05 on 1 March the earlier instant is 23:50 on the last
        // day of February, so months becomes March, February; at 00:20 both strings are equal and
        // one request is enough.
        if (const std::string earlier = platform::DateFormat::format(now - 15 * 60, "yyyyMM"); earlier != months[0])
            months.push_back(earlier);
        std::vector<std::string> rows;
        // The current month comes first, so the joined rows stay newest first as long as each
        // reply is.
        for (const std::string& month : months) {
            const SMSMsgList list = ask<SMSMsgList>(SMSClinet::sharedClient(),
                [&](auto& c, auto done) { c.SMSbox(category, box, month, "0", "20", "", done); });
            // Sender, receiver and text go into one string, so a single comparison checks all
            // three.
            for (const SMSMsg& m : list.msgList)
                rows.push_back(m.sendername + "→" + m.receiver + ": " + m.content);
        }
        return rows;
    }
};

// What each box screen asks for, as the seeded users: the parent's "联系教师"
// inbox and the teacher's "家长回音" outbox ask "8", their other sides "2", and
// a parent's outbox opened from the older home "8"; every other box its own kind.
TEST_F(FamilySchoolServiceTest, EveryBoxListsTheSeededMessagesOfItsSide)
{
    using Rows = std::vector<std::string>;
    // leave and answer are whole rows. meeting and chinese begin at the colon, because the same
    // text went to several receivers and the table puts each receiver's name in front.
    const std::string leave = "李小明家长→王老师: 王老师,小明明天请假一天。";
    const std::string answer = "王老师→李小明家长: 收到,祝小明早日康复。";
    const std::string meeting = ": 通知:本周五下午开家长会,请准时参加。";
    const std::string chinese = ": 今天的作业:语文第12课生字抄写两遍。";
    // One entry is one request: login and type go to signInAs, box and category to boxRows, and
    // rows is the full expected list in order. An empty rows, as for parent02 with "8", demands an
    // empty box.
    const struct {
        const char* login;
        const char* type;
        const char* box;
        const char* category;
        Rows rows;
    } cases[] = {
        {"parent01", "3", "receive_box", "8", {answer}},
        {"parent01", "3", "send_box", "2", {leave}},
        {"parent01", "3", "send_box", "8", {leave}},
        {"parent01", "3", "receive_box", "3", {"王老师→李小明家长" + meeting}},
        {"parent01", "3", "receive_box", "6", {"王老师→李小明家长" + chinese}},
        {"parent01", "3", "receive_box", "5", {"王老师→李小明家长: 期中考试:语文95 数学98"}},
        {"parent02", "3", "receive_box", "4", {"王老师→张小红家长: 小红本周上课积极发言,值得表扬。"}},
        {"parent02", "3", "receive_box", "8", {}},
        {"parent03", "3", "receive_box", "7", {"王老师→陈家长（陈小丽）: 平安短信:陈小丽已于7:50到校。"}},
        {"teacher01", "1", "receive_box", "2", {leave}},
        {"teacher01", "1", "send_box", "8", {answer}},
        {"teacher01", "1", "send_box", "2", {answer}},
        {"teacher01", "1", "receive_box", "1", {"王老师→王老师: 办公:周三下午教研活动在三楼会议室。"}},
        {"teacher01", "1", "send_box", "1", {"王老师→王老师: 办公:周三下午教研活动在三楼会议室。"}},
        // A parent of two children: the sent rows say which child each is about.
        {"teacher01", "1", "send_box", "6",
            {"王老师→陈家长（陈小丽）: 今天的作业:数学练习册第8页。", "王老师→陈家长（陈小刚）" + chinese,
                "王老师→李小明家长" + chinese}},
        {"teacher01", "1", "send_box", "3",
            {"王老师→陈家长（陈小刚）" + meeting, "王老师→张小红家长" + meeting, "王老师→李小明家长" + meeting}},
        {"teacher01", "1", "send_box", "5", {"王老师→李小明家长: 期中考试:语文95 数学98"}},
        {"teacher01", "1", "send_box", "4", {"王老师→张小红家长: 小红本周上课积极发言,值得表扬。"}},
    };
    // Each case signs in anew, so cases can be added or reordered freely. A mismatch does not stop
    // the loop, and the printed login, box and category tell which case it was.
    for (const auto& c : cases) {
        signInAs(c.login, c.type);
        EXPECT_EQ(boxRows(c.box, c.category), c.rows) << c.login << " " << c.box << " " << c.category;
    }
}

// A parent's letter (compose sends "8") and the teacher's answer from the
// replies box (its category "7") each land in the boxes of both sides, and
// count among the letters received.
TEST_F(FamilySchoolServiceTest, ALetterAndItsAnswerReachTheBoxesOfBothSides)
{
    const auto send = [&](const std::string& type, const std::string& from, const std::string& to,
                          const std::string& text) {
        // ask only proves that an answer came. A command the service refuses is also an ok answer,
        // with result 0, so the result is checked separately.
        ResultMsg sent = ask<ResultMsg>(SMSClinet::sharedClient(), [&](auto& c, auto done) {
            c.sendMsg(type, from, "0", to, "", std::nullopt, "2026-12-13 09:00:00", text, false, done);
        });
        EXPECT_EQ(sent.resultValue(), 1) << sent.desc;
    };
    // The token is passed in rather than taken from the stored session, so either user's count can
    // be read whoever is signed in.
    const auto letters = [&](const std::string& token) {
        return platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, token), "homemsg_count");
    };
    // Both counts are taken before anything is sent, so the checks at the end compare growth and
    // do not depend on how many letters the seed holds.
    const long long parentLetters = letters(signIn("parent01"));
    const long long teacherLetters = letters(signIn("teacher01"));

    // The sender id has to go with the session: 3001 is sent as parent01 and 2001 as teacher01,
    // hence a sign-in before each message.
    signInAs("parent01", "3");
    send("8", "3001", "2001", "王老师,明天的春游要带午饭吗?");
    signInAs("teacher01", "1");
    send("7", "2001", "3001", "要带,另外带一瓶水。");

    const std::string question = "李小明家长→王老师: 王老师,明天的春游要带午饭吗?";
    const std::string reply = "王老师→李小明家长: 要带,另外带一瓶水。";
    // An empty box gives an empty string, which fails the comparison, instead of calling front()
    // on an empty vector.
    const auto newest = [&](const std::string& box, const std::string& category) {
        const auto rows = boxRows(box, category);
        return rows.empty() ? std::string() : rows.front();
    };
    // The teacher is still signed in here. The question is in the inbox under "2" and the reply in
    // the outbox under "8"; for the parent below the two categories change places.
    EXPECT_EQ(newest("receive_box", "2"), question);
    EXPECT_EQ(newest("send_box", "8"), reply);
    signInAs("parent01", "3");
    EXPECT_EQ(newest("receive_box", "8"), reply);
    EXPECT_EQ(newest("send_box", "2"), question);
    // Two letters were sent but each side received one, so each count grows by one: a letter does
    // not count for its sender.
    EXPECT_EQ(letters(signIn("parent01")), parentLetters + 1);
    EXPECT_EQ(letters(signIn("teacher01")), teacherLetters + 1);
}

// A parent of two children, both in the teacher's classes: the teacher's inbox
// names the child an answer is about, and both children for a new letter, as
// the sent boxes name the child of each message.
TEST_F(FamilySchoolServiceTest, ALetterOfAParentOfTwoChildrenNamesTheChildInTheTeachersInbox)
{
    signInAs("parent03", "3");
    const std::string month = platform::DateFormat::format(platform::WallClock::now(), "yyyyMM");
    const SMSMsgList arrivals = ask<SMSMsgList>(SMSClinet::sharedClient(),
        [&](auto& c, auto done) { c.SMSbox("7", "receive_box", month, "0", "20", "", done); });
    // The id of this row is needed for the answer below, so the test stops here if the row is not
    // there.
    ASSERT_EQ(arrivals.msgList.size(), 1u) << "the seeded arrival of 陈小丽";
    // answered is the id of the message being answered, or nullopt for a new letter. It is what
    // lets the teacher's row name one child instead of both.
    const auto send = [&](const std::optional<std::string>& answered, const std::string& text) {
        ResultMsg sent = ask<ResultMsg>(SMSClinet::sharedClient(), [&](auto& c, auto done) {
            c.sendMsg("8", "3003", "0", "2001", "", answered, "2026-12-13 09:00:00", text, false, done);
        });
        EXPECT_EQ(sent.resultValue(), 1) << sent.desc;
    };
    // The order of these two sends fixes the expected rows: the new letter, sent last, is rows[0]
    // and the answer is rows[1].
    send(arrivals.msgList[0].msg_id, "收到,谢谢王老师。");
    send(std::nullopt, "王老师,两个孩子下周请假。");

    signInAs("teacher01", "1");
    const auto rows = boxRows("receive_box", "2");
    // The seeded leave request is in this inbox too, so only a minimum is demanded, enough to
    // index the first two rows.
    ASSERT_GE(rows.size(), 2u);
    // A new letter makes one row that joins both names, not one row for each child.
    EXPECT_EQ(rows[0], "陈家长（陈小刚、陈小丽）→王老师: 王老师,两个孩子下周请假。");
    EXPECT_EQ(rows[1], "陈家长（陈小丽）→王老师: 收到,谢谢王老师。");
}

TEST_F(FamilySchoolServiceTest, ContactGroupsOfTeacherAndParent)
{
    signInAs("teacher01", "1");
    ContactGroup teacher = groups("0");
    EXPECT_TRUE(teacher.succeeded());
    // The size checks that guard an index are ASSERTs, since reading past the end of a vector
    // would be undefined.
    ASSERT_EQ(teacher.groupList.size(), 2u);
    EXPECT_EQ(teacher.groupList[0].group_id, "101");
    ASSERT_EQ(teacher.groupList[0].group_members.size(), 3u);
    EXPECT_EQ(teacher.groupList[0].group_members[0].user_id, "4001");
    EXPECT_EQ(teacher.groupList[0].group_members[0].name, "李小明");
    EXPECT_TRUE(teacher.groupList[0].group_members[0].isChoosable());
    EXPECT_EQ(teacher.groupList[1].group_members.size(), 1u);
    // The same teacher with the other grouptype: the group that held three members under "0" now
    // has none.
    EXPECT_TRUE(groups("1").groupList[0].group_members.empty());

    signInAs("parent01", "3");
    ContactGroup parent = groups("0");
    ASSERT_EQ(parent.groupList.size(), 1u);
    ASSERT_EQ(parent.groupList[0].group_members.size(), 1u);
    // The view is turned round for a parent: the group holds the teacher, not the pupils.
    EXPECT_EQ(parent.groupList[0].group_members[0].name, "王老师");
}

TEST_F(FamilySchoolServiceTest, ScoreBatchReachesEachParentOnce)
{
    signInAs("teacher01", "1");
    // A name with quotes cannot add a recipient: the list is JSON, built by the library.
    const std::vector<SMSClinet::BatchMessage> batch = {
        {"4001", "期末考试:语文90", "李小明"},
        {"4002", "期末考试:语文88", "张\"},{\"recivid\":\"4003\",\"messagecontent\":\"x"},
    };
    // The batch is addressed to 4001 and 4002, the first of which is the pupil 李小明 in the contact
    // groups, yet the messages are read from the parents' inboxes. The 4003 inside the second name
    // must stay plain text, which the empty inbox of parent03 confirms.
    ResultMsg sent = ask<ResultMsg>(SMSClinet::sharedClient(), [&](auto& c, auto done) {
        c.sendHomeWorkMsg("4", "2001", "期末考试", "2026-12-13 09:00:00", batch, done);
    });
    EXPECT_EQ(sent.resultValue(), 1) << sent.desc;

    // Signs in as the given parent and leaves that session in place, so the teacher has to sign in
    // again before sending anything more.
    const auto contents = [&](const std::string& login) {
        signInAs(login, "3");
        std::vector<std::string> texts;
        // msgList is a data member of the temporary that inbox returns, so the loop's reference
        // keeps the whole list alive. A function returning a reference in its place would not
        // reliably do so.
        for (const SMSMsg& m : inbox("5").msgList)
            texts.push_back(m.content);
        return texts;
    };
    // Whole lists are compared, so a message delivered twice fails as surely as a missing one. The
    // new score stands before the seeded one.
    EXPECT_EQ(contents("parent01"), (std::vector<std::string>{"期末考试:语文90", "期中考试:语文95 数学98"}));
    EXPECT_EQ(contents("parent02"), (std::vector<std::string>{"期末考试:语文88"}));
    EXPECT_TRUE(contents("parent03").empty());

    signInAs("teacher01", "1");
    // A batch whose only receiver is "abc" is refused in the reply, with result 0; the call itself
    // still counts as answered, so ask passes.
    ResultMsg refused = ask<ResultMsg>(SMSClinet::sharedClient(), [&](auto& c, auto done) {
        c.sendHomeWorkMsg("4", "2001", "", "", {{"abc", "x", "y"}}, done);
    });
    EXPECT_EQ(refused.resultValue(), 0);

    // Parents send no batches.
    signInAs("parent01", "3");
    ResultMsg parent = ask<ResultMsg>(SMSClinet::sharedClient(), [&](auto& c, auto done) {
        c.sendHomeWorkMsg("4", "3001", "", "", {{"4002", "语文0", "张小红"}}, done);
    });
    EXPECT_EQ(parent.resultValue(), 0);
    // Result 0 alone would not prove that nothing was delivered, so parent02's inbox is read again
    // and still holds only the teacher's score.
    EXPECT_EQ(contents("parent02"), (std::vector<std::string>{"期末考试:语文88"}));
}

TEST_F(FamilySchoolServiceTest, FavouritesLikesAndHelp)
{
    signInAs("parent01", "3");
    ResultMsg fav = ask<ResultMsg>(SMSClinet::sharedClient(), [](auto& c, auto done) {
        c.Fav_msg("77", "3", "2001", std::string("王老师"), "通知:开家长会", "2026-12-12 10:00:00",
            std::nullopt, done);
    });
    EXPECT_EQ(fav.resultValue(), 1);
    const std::string month = platform::DateFormat::format(platform::WallClock::now(), "yyyyMM");
    // Asks the service on each call, so the same lambda shows the box before and after the
    // removal.
    auto favourites = [&] {
        return ask<SMSMsgList>(SMSClinet::sharedClient(),
            [&](auto& c, auto done) { c.SMSbox("2", "fav_box", month, "0", "20", "", done); });
    };
    SMSMsgList box = favourites();
    ASSERT_EQ(box.msgList.size(), 1u);
    EXPECT_EQ(box.msgList[0].msg_id, "77");
    EXPECT_EQ(box.msgList[0].sendername, "王老师");
    ask<ResultMsg>(SMSClinet::sharedClient(), [](auto& c, auto done) { c.unFav_msg("77", done); });
    EXPECT_TRUE(favourites().msgList.empty());

    // Likes the teacher with id 2001. Run twice on purpose: the first like counts, the second on
    // the same day is turned down with a reason.
    auto praise = [&] {
        return ask<Json>(SMSClinet::sharedClient(), [](auto& c, auto done) { c.praise("2001", done); });
    };
    EXPECT_EQ(platform::jsonInt(praise(), "result"), 1);
    Json again = praise();
    EXPECT_EQ(platform::jsonInt(again, "result"), 0);
    EXPECT_EQ(platform::jsonText(again, "desc"), "今天已经赞过了");
    // The id 3002 belongs to no teacher, and the like is refused with result 0 just as the repeat
    // is.
    Json notTeacher
        = ask<Json>(SMSClinet::sharedClient(), [](auto& c, auto done) { c.praise("3002", done); });
    EXPECT_EQ(platform::jsonInt(notTeacher, "result"), 0);

    signInAs("teacher01", "1");
    Json counts
        = ask<Json>(SMSClinet::sharedClient(), [](auto& c, auto done) { c.getmypraisenum("", true, done); });
    // The seeded like of parent03 today and parent01's.
    EXPECT_EQ(platform::jsonInt(counts, "todaynum"), 2);

    Json questions
        = ask<Json>(SMSClinet::sharedClient(), [](auto& c, auto done) { c.Helpandret("0", done); });
    // Checked before indexing, because the next lines read the first element of the list.
    ASSERT_TRUE(questions["msglist"].is_array());
    ASSERT_EQ(questions["msglist"].size(), 2u);
    // The id is taken from the list rather than written down, so the detail call surely asks about
    // the row whose question_desc is compared below.
    const std::string id = platform::jsonText(questions["msglist"][0], "question_id");
    Json detail
        = ask<Json>(SMSClinet::sharedClient(), [&](auto& c, auto done) { c.HelpandretDetail(id, done); });
    EXPECT_EQ(platform::jsonText(detail, "question_title"), "收不到短信怎么办?");
    EXPECT_EQ(platform::jsonText(questions["msglist"][0], "question_desc"), "收不到短信怎么办?");
}

TEST_F(FamilySchoolServiceTest, FeedbackWithAPictureIsOneReportWithItsPicture)
{
    signInAs("parent01", "3");
    const long long before = count("SELECT COUNT(*) FROM reports");
    // 8 by 8 pixels at four bytes each, 256 bytes in all, every one set to 120.
    const auto picture = platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 120));
    // The blank, "&" and "=" have a meaning of their own in form data. The query for the exact
    // content below shows that they arrive as text and do not split the field.
    Json reply = ask<Json>(
        SMSClinet::sharedClient(), [&](auto& c, auto done) { c.report("老师 好&a=b", *picture, done); });
    EXPECT_EQ(platform::jsonInt(reply, "result"), 1);
    EXPECT_EQ(platform::jsonText(reply, "desc"), "感谢您的反馈") << "feedback is no report";
    EXPECT_EQ(count("SELECT COUNT(*) FROM reports"), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reports WHERE content = '老师 好&a=b'"), 1);
    // A report names what it reports.
    Json reported = ask<Json>(
        SMSClinet::sharedClient(), [&](auto& c, auto done) { c.report("weiboComment:12", done); });
    EXPECT_EQ(platform::jsonText(reported, "desc"), "举报成功");
    // The join ties the picture to the feedback row, and the count of 1 rules out both a lost
    // picture and a second copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM report_pictures p JOIN reports r ON r.id = p.report_id "
                    "WHERE r.content = '老师 好&a=b' AND p.path LIKE '%/files/pictures/%'"),
        1);

    // Without a session nothing is kept.
    LoginerUtil::setSecret("accessToken", "forged");
    // Waits by hand because ask would record a failure for an answer that is not ok, and here such
    // an answer is an acceptable refusal.
    std::optional<ServiceResult<Json>> refused;
    MainLoopWait wait;
    SMSClinet::sharedClient().report(
        "意见", *picture, [&refused, signal = wait.signal()](ServiceResult<Json> r) {
            refused.emplace(std::move(r));
            signal();
        });
    ASSERT_TRUE(wait.wait());
    // A failed call is read as 0, so it passes just like a reply with any result but 1; only an
    // accepted report fails.
    EXPECT_NE(refused->ok() ? platform::jsonInt(refused->value(), "result") : 0, 1);
    // The two are the feedback and the comment report; the forged session added no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM reports"), before + 2);
}

} // namespace
