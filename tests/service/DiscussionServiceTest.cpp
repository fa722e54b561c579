// The class discussion commands of the stand-in service, sent by the program's
// own discussion clients: the seeded board of class 101 with its forward, a
// picture uploaded and then named by a post, forwards and comments counted on
// the forwarded post, and the class's members alone reading and writing it.
#include "ServiceFixture.h"

#include "clients/account/OAuthClient_sq.h"
#include "clients/discussion/TalkClient_sq.h"
#include "clients/discussion/TwiterClient.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Two shared clients work on the same posts: TwiterClient lists and writes them, TalkClient_sq
// reads and adds their comments and forwards. signInTo comes first, as it sets the user and stores
// the class under both classid and CLASS_ID. Unlike the album replies, a refusal here is a failed
// ServiceResult, so page and post hand the whole result back and tests look at ok() and error().
// The board runs from the newest post to the oldest, so a post just written stands at the front.
class DiscussionServiceTest : public ServiceFixture {
protected:
    TwiterClient& client = TwiterClient::sharedClient();

    void signInTo(const std::string& login, const std::string& classId)
    {
        signInAs(login);
        platform::UserDefaults::standard().setString("classid", classId);
        platform::UserDefaults::standard().setString("CLASS_ID", classId);
    }

    // The cursor is a post id, and 0 starts at the newest post; the class is the one signInTo
    // stored last.
    ServiceResult<TwiterList> page(const std::string& cursor = "0")
    {
        return *runCall<TwiterList>(
            [&](auto done) { client.getTwiterList(cursor, "10", TwiterClient::currentClassId(), done); });
    }

    // An empty picture means none, and 0 as forwarded means the post forwards nothing; the board
    // shows the same 0 as o_twid.
    ServiceResult<ResultMsg> post(const std::string& text, const std::string& picture, const std::string& forwarded)
    {
        return *runCall<ResultMsg>([&](auto done) { client.addTwitter(text, picture, forwarded, done); });
    }

    static platform::ImagePtr picture()
    {
        std::vector<std::uint8_t> rgba(16 * 12 * 4, 200);
        return platform::Image::fromPixels(16, 12, std::move(rgba));
    }
};

TEST_F(DiscussionServiceTest, TheSeededBoardShowsItsForwardAndCounts)
{
    signInTo("parent02", "101");
    const auto list = page();
    ASSERT_TRUE(list.ok()) << list.error().desc;
    ASSERT_EQ(list->twiterList.size(), 3u);
    // The o_ fields carry the forwarded post along: id 1 with its writer and picture, the same
    // post that stands last at index 2 with a forward_count of 1.
    const TwiterInfo& forward = list->twiterList[0];
    EXPECT_EQ(forward.message, "转给家里人看看[鼓掌]");
    EXPECT_EQ(forward.o_twid, "1");
    EXPECT_EQ(forward.o_username, "王老师");
    EXPECT_NE(forward.o_imgurl.find("/files/discuss/seed-kite.png"), std::string::npos);
    EXPECT_EQ(forward.org, "iPhone客户端");
    EXPECT_EQ(forward.time.substr(forward.time.size() - 2), ".0");
    const TwiterInfo& original = list->twiterList[2];
    EXPECT_EQ(original.forward_count, "1");
    EXPECT_EQ(original.comment_count, "2");
    EXPECT_EQ(list->twiterList[1].o_twid, "0");

    // Older pages continue below the cursor.
    const auto older = page(forward.twid);
    ASSERT_TRUE(older.ok());
    // The cursor's own post is left out: 3 posts less the newest leave 2.
    EXPECT_EQ(older->twiterList.size(), 2u);
}

TEST_F(DiscussionServiceTest, EveryWritersPictureIsAPictureAtTheSizeTheScreensAddToIt)
{
    signInTo("parent02", "101");
    const auto list = page();
    ASSERT_TRUE(list.ok()) << list.error().desc;
    ASSERT_FALSE(list->twiterList.empty());
    // The post cell and the post page show "<userimage>small".
    auto isPicture = [](const std::string& address) {
        const std::string answer = getAddress(address + "small");
        // Status 200 alone would also pass a page of text, so the body must open with the eight
        // bytes of the PNG signature.
        return statusOf(answer) == 200 && bodyOf(answer).substr(0, 8) == "\x89PNG\r\n\x1a\n";
    };
    for (const TwiterInfo& post : list->twiterList)
        EXPECT_TRUE(isPicture(post.userimage)) << post.twid << ": " << post.userimage;
    // The oldest post is the one with comments to look at: the seeded board gives it two.
    const auto comments = runCall<TwitterCommentList>(
        [&](auto done) { client.twittercommentlist(list->twiterList.back().twid, "0", "20", done); });
    ASSERT_TRUE(comments && comments->ok());
    ASSERT_FALSE(comments->value().twitterCommentList.empty());
    for (const TwitterCommentInfo& comment : comments->value().twitterCommentList)
        EXPECT_TRUE(isPicture(comment.userimage)) << comment.comment_id << ": " << comment.userimage;
}

TEST_F(DiscussionServiceTest, OnlyTheClassMembersReadAndWriteIt)
{
    // parent01's only child is in class 101.
    signInTo("parent01", "102");
    const auto list = page();
    ASSERT_FALSE(list.ok());
    // isRefused tells the service's no from a call that merely failed to arrive.
    EXPECT_TRUE(list.error().isRefused());
    EXPECT_FALSE(post("你好", "", "0").ok());
    const auto comments = runCall<TalkCommentList>(
        [&](auto done) { TalkClient_sq::sharedClient().talkCommentlist_sq(1, 0, 15, done); });
    ASSERT_TRUE(comments && comments->ok()); // CLASS_ID plays no part in reading a post of one's own class

    signInTo("parent03", "102"); // a child in class 102 too
    EXPECT_TRUE(page().ok());
}

TEST_F(DiscussionServiceTest, AnUploadedPictureIsNamedByAPostAndForeignNamesAreRefused)
{
    signInTo("teacher01", "101");
    const auto upload = *runCall<DiscussPicResultMsg>([&](auto done) { client.uploadPic(picture(), done); });
    ASSERT_TRUE(upload.ok());
    // ok() says the call came back, isStored() that the service kept the picture; the picname is
    // of use only after both.
    ASSERT_TRUE(upload->isStored()) << upload->desc;
    ASSERT_TRUE(post("操场照片", upload->picname, "0").ok());
    const auto list = page();
    ASSERT_TRUE(list.ok());
    EXPECT_NE(list->twiterList.front().imgurl.find(upload->picname), std::string::npos);

    signInTo("parent01", "101");
    // parent01 may post in class 101, so the refusal is about the picture, which teacher01
    // uploaded.
    const auto stolen = post("借用图片", upload->picname, "0");
    ASSERT_FALSE(stolen.ok());
    EXPECT_EQ(stolen.error().desc, "图片不存在");
}

TEST_F(DiscussionServiceTest, ForwardsAndCommentsReachTheForwardedPost)
{
    signInTo("parent03", "101");
    // Forwards post 2 with a text of its own, which must turn up below among the forwards of post
    // 2 and not among its comments.
    ASSERT_TRUE(post("一起去", "", "2").ok());
    auto& talk = TalkClient_sq::sharedClient();
    ASSERT_TRUE(runCall<ResultMsg>([&](auto done) { talk.talkCommentAdd_sq("好主意", "2", false, done); })->ok());
    const auto forwards = *runCall<TalkCommentList>([&](auto done) { talk.forwardTalkCommentlist_sq(2, 0, 15, done); });
    ASSERT_TRUE(forwards.ok());
    ASSERT_EQ(forwards->forwards.size(), 1u);
    EXPECT_EQ(forwards->forwards[0].m_strContent, "一起去");
    // The forward's own text is no comment; the written comment is the newest.
    const auto comments = *runCall<TalkCommentList>([&](auto done) { talk.talkCommentlist_sq(2, 0, 15, done); });
    ASSERT_TRUE(comments.ok());
    // One comment was there and one was just written; counting the forward's text as well would
    // make 3.
    ASSERT_EQ(comments->comments.size(), 2u);
    EXPECT_EQ(comments->comments[0].text, "好主意");

    struct Case {
        const char* name;
        std::string text;
        std::string forwarded;
    };
    // 141 letters is one past the limit; the 140 accepted after the loop mark the other side of
    // it.
    for (const Case& refused : {Case{"blank", " \t\n", "0"}, Case{"too long", std::string(141, 'a'), "0"},
             Case{"unknown forward", "转发", "999"}}) {
        SCOPED_TRACE(refused.name);
        const auto reply = post(refused.text, "", refused.forwarded);
        EXPECT_FALSE(reply.ok());
    }
    EXPECT_TRUE(post(std::string(140, 'a'), "", "0").ok());
}

TEST_F(DiscussionServiceTest, ASignedForwardPostsUnderThePartnerSignIn)
{
    signInTo("parent01", "101");
    auto& talk = TalkClient_sq::sharedClient();
    // forwardTalk is given only the content; who posts is settled by the access_token_sq secret,
    // which the steps below change.
    auto forward = [&](const std::string& content) {
        return *runCall<ResultMsg>([&](auto done) { talk.forwardTalk(content, done); });
    };
    // Without the partner sign-in nothing is sent.
    LoginerUtil::setSecret("access_token_sq", std::nullopt);
    EXPECT_FALSE(forward("转给大家").ok());
    LoginerUtil::setSecret("access_token_sq", "forged");
    // A made-up token is sent and refused by the service, hence isRefused, whereas the missing one
    // above fails before anything is sent.
    const auto forged = forward("转给大家");
    ASSERT_FALSE(forged.ok());
    EXPECT_TRUE(forged.error().isRefused());

    auto grant = runCall<OAuthToken_sq>(
        [](auto done) { OAuthClient_sq::sharedClient().signIn("parent01", "123456", done); });
    ASSERT_TRUE(grant && grant->ok());
    // The partner sign-in is separate from signInTo; its token replaces the forged one, and
    // forwarding now succeeds.
    LoginerUtil::setSecret("access_token_sq", grant->value().access_token);
    const auto sent = forward("转给大家看看");
    ASSERT_TRUE(sent.ok()) << sent.error().desc;
    // The post stands first on the board of the user's class.
    const auto list = page();
    ASSERT_TRUE(list.ok());
    ASSERT_FALSE(list->twiterList.empty());
    EXPECT_EQ(list->twiterList[0].message, "转给大家看看");
    EXPECT_EQ(list->twiterList[0].org, "Android客户端");
    // A blank forward is refused like a blank post.
    EXPECT_FALSE(forward(" ").ok());
}

} // namespace
