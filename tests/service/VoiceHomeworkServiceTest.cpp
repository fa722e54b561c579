// The voice homework commands of the stand-in service, sent by the program's
// own homework client: the seeded homework of a teacher and of a parent, a
// publication with its photo and voice reaching exactly the parents of the
// chosen children, comments by the sender and the receivers only, and deletes
// by the sender only.
#include "ServiceFixture.h"

#include "clients/familyschool/SMSClinet.h"
#include "clients/voicehomework/HomeworkClient.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>

using namespace hs;
using platform::Json;

namespace {

// Plays a teacher and several parents in turn against the homework commands and compares what each
// of them gets to see. signInAs switches the account by replacing the stored token and user id,
// and the calls after it run as that account, so the order of sign-ins and calls matters. ask
// turns the client's callbacks into return values; list, comments and publish build on it.
// Publications, comments and deletes change stored homework, and the tests check them by listing
// again, often as somebody else, or by counting rows.
class VoiceHomeworkServiceTest : public ServiceFixture {
protected:
    HomeworkClient& client = HomeworkClient::sharedClient();

    void TearDown() override
    {
        // The token is kept outside the fixture, so it is cleared here before the base class takes
        // down the rest.
        LoginerUtil::setSecret("accessToken", std::nullopt);
        ServiceFixture::TearDown();
    }

    void signInAs(const std::string& login, const std::string& id)
    {
        const std::string token = signIn(login);
        // A fatal assertion leaves only this helper, not the test: after a failed sign-in the old
        // token and id stay in place and the test continues with them.
        ASSERT_FALSE(token.empty());
        LoginerUtil::setSecret("accessToken", token);
        platform::UserDefaults::standard().setString("id", id);
    }

    // T appears only in the return type and the callback, so the caller has to name it, as in
    // ask<Json>. Refusals are handed back unchecked for the test to judge; a call that never
    // answers becomes a transport error.
    template<class T, class Send>
    ServiceResult<T> ask(Send send)
    {
        std::optional<ServiceResult<T>> result;
        MainLoopWait wait;
        send([&result, signal = wait.signal()](ServiceResult<T> r) {
            result.emplace(std::move(r));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        return result ? std::move(*result) : ServiceResult<T>(CallError::transport({}));
    }

    std::vector<HomeworkEntity> list()
    {
        auto reply = ask<HomeworkList>([&](auto done) { client.fetchHomeworkListWithMsgId("0", "100", "", done); });
        // Recorded here because a failed fetch also returns an empty vector, which a test
        // expecting no homework could not tell from a real empty list.
        EXPECT_TRUE(reply.ok());
        return reply.ok() ? reply.value().homeworkList : std::vector<HomeworkEntity>{};
    }

    ServiceResult<HomeworkCommentList> comments(const std::string& msgId)
    {
        return ask<HomeworkCommentList>([&](auto done) { client.fetchCommentReply(msgId, "0", "25", done); });
    }

    ServiceResult<Json> publish(const std::string& children, const std::string& text, const std::string& voice,
        const HomeworkClient::Picture& picture)
    {
        return ask<Json>([&](auto done) {
            // The id 2001 belongs to teacher01 and is sent whoever is signed in, so a parent's
            // attempt carries the teacher's id and must still be refused.
            client.sendHomeworkWithMode("1", "2001", children, "101", "小明们", "2.50s", text, voice, picture, done);
        });
    }
};

TEST_F(VoiceHomeworkServiceTest, TheSeededHomeworkReachesItsReceiversWithItsFiles)
{
    signInAs("teacher01", "2001");
    const auto sent = list();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].msgcontent, "数学口算练习第5页,明天交。"); // newest first
    const HomeworkEntity& boat = sent[1];
    EXPECT_EQ(boat.sendid, "2001");
    EXPECT_EQ(boat.username, "王老师");
    EXPECT_EQ(boat.commentcount, "2");
    EXPECT_EQ(boat.recodetime, "3.00s");
    EXPECT_EQ(boat.receivename, "李小明,张小红,陈小刚");
    // The photo and the voice are served by the file host.
    for (const std::string& address : {boat.imgurl, boat.voideurl}) {
        auto file = ask<std::string>([&](auto done) { client.downloadSPX(address, done); });
        ASSERT_TRUE(file.ok()) << address;
        // An unreadable file counts as empty through value_or and fails the size check.
        EXPECT_GT(platform::FileSystem::readFile(file.value()).value_or("").size(), 16u);
    }

    // Comments newest first; the commenter's id and name.
    auto replies = comments(boat.msgid);
    ASSERT_TRUE(replies.ok());
    ASSERT_EQ(replies.value().homeworkCommentList.size(), 2u);
    EXPECT_EQ(replies.value().homeworkCommentList[0].replyusername, "王老师");
    EXPECT_EQ(replies.value().homeworkCommentList[1].replyid, "3001");

    // A parent sees only what was sent to his children.
    signInAs("parent01", "3001");
    const auto received = list();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msgid, boat.msgid);
    signInAs("parent02", "3002");
    EXPECT_EQ(list().size(), 1u);
    signInAs("parent03", "3003");
    // parent03 receives both seeded homeworks, so his missing the new one in the next test comes
    // from the choice of children.
    EXPECT_EQ(list().size(), 2u);
}

TEST_F(VoiceHomeworkServiceTest, APublicationReachesTheParentsOfTheChosenChildrenOnly)
{
    signInAs("teacher01", "2001");
    const std::string voice = platform::AppPaths::tmp() + "/rec.spx";
    platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
    // The directory has to exist before this write. The file is 200 bytes, the Ogg page marker and
    // 196 filler bytes, and is compared whole after the download.
    platform::FileSystem::writeAtomically(voice, "OggS" + std::string(196, 'v'), 0600);
    auto picture = platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 90));
    // 4001 is a child of the teacher's class; 9999 is nobody; 3002 a parent of that class.
    auto sent = publish("4001,9999,3002", "背诵 & 默写", voice, picture);
    // The unknown id and the parent's id in the children list do not spoil the publication; one
    // valid child is enough. With 9999 alone it is refused, as RefusedPublications shows.
    ASSERT_TRUE(sent.ok()) << (sent.ok() ? "" : sent.error().desc);
    const auto mine = list();
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[0].msgcontent, "背诵 & 默写");
    EXPECT_EQ(mine[0].recodetime, "2.50s");
    auto voiceFile = ask<std::string>([&](auto done) { client.downloadSPX(mine[0].voideurl, done); });
    ASSERT_TRUE(voiceFile.ok());
    EXPECT_EQ(platform::FileSystem::readFile(voiceFile.value()), "OggS" + std::string(196, 'v'));
    EXPECT_FALSE(mine[0].imgurl.empty());

    const std::string published = mine[0].msgid;
    // Looks for the homework by id, since the parents' lists also hold seeded homework and their
    // sizes alone would not show it.
    auto has = [&](const std::vector<HomeworkEntity>& rows) {
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.msgid == published; });
    };
    for (const auto& [login, id, receives] : {std::tuple{"parent01", "3001", true},
             std::tuple{"parent02", "3002", true}, std::tuple{"parent03", "3003", false}}) {
        SCOPED_TRACE(login);
        signInAs(login, id);
        EXPECT_EQ(has(list()), receives);
    }
}

TEST_F(VoiceHomeworkServiceTest, RefusedPublications)
{
    struct Case {
        const char* name;
        const char* login;
        const char* id;
        std::string children;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a parent", "parent01", "3001", "4001", "作业"},
        {"no content", "teacher01", "2001", "4001", ""},
        {"only children of other classes", "teacher01", "2001", "9999", "作业"},
        {"too long", "teacher01", "2001", "4001", std::string(2001, 'a') /* over the service's 2,000 */},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(c.login, c.id);
        // Voice and picture are left out in all cases, so the case with empty text has no content
        // of any kind.
        auto sent = publish(c.children, c.text, "", nullptr);
        ASSERT_FALSE(sent.ok());
        EXPECT_TRUE(sent.error().isRefused());
    }
    // Counting the table's rows also finds a homework stored without receivers, which no parent's
    // list would show. The two are the seeded ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM voice_homework"), 2);
}

TEST_F(VoiceHomeworkServiceTest, CommentsAndDeletesFollowWhoMayTouchTheHomework)
{
    // parent02 received homework 1 but not homework 2.
    signInAs("parent02", "3002");
    auto ok = ask<Json>([&](auto done) { client.sendHomeworkComment("1", "已完成", done); });
    EXPECT_TRUE(ok.ok());
    for (const char* refused : {"2", "99", "x"}) {
        SCOPED_TRACE(refused);
        auto denied = ask<Json>([&](auto done) { client.sendHomeworkComment(refused, "偷看", done); });
        ASSERT_FALSE(denied.ok());
        EXPECT_TRUE(denied.error().isRefused());
        // The service may refuse the request or answer with an empty list; either passes, as long
        // as no comment is shown.
        EXPECT_FALSE(comments(refused).ok() && !comments(refused).value().homeworkCommentList.empty());
    }
    auto blank = ask<Json>([&](auto done) { client.sendHomeworkComment("1", "   ", done); });
    EXPECT_FALSE(blank.ok());
    auto replies = comments("1");
    ASSERT_TRUE(replies.ok());
    // Three are the new comment and two earlier ones, so the blank comment was not stored.
    ASSERT_EQ(replies.value().homeworkCommentList.size(), 3u);
    EXPECT_EQ(replies.value().homeworkCommentList[0].replycontent, "已完成");

    // Only the sender deletes, once.
    auto parentDelete = ask<SMSMsgList>([](auto done) { SMSClinet::sharedClient().DeleteHomeWorkMsgid("1", done); });
    ASSERT_TRUE(parentDelete.ok());
    // A delete that is not allowed comes back as an ok reply with result "0", not as an error.
    EXPECT_EQ(parentDelete.value().result, "0");
    signInAs("teacher01", "2001");
    // The first delete succeeds with "1"; the second finds the homework gone and gives "0".
    for (const char* expected : {"1", "0"}) {
        auto deleted = ask<SMSMsgList>([](auto done) { SMSClinet::sharedClient().DeleteHomeWorkMsgid("1", done); });
        ASSERT_TRUE(deleted.ok());
        EXPECT_EQ(deleted.value().result, expected);
    }
    EXPECT_EQ(list().size(), 1u);
    signInAs("parent02", "3002");
    // This homework was the only one parent02 had received, so the sender's delete removes it for
    // receivers too.
    EXPECT_TRUE(list().empty());
}

} // namespace
