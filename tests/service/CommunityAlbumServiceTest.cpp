// The older community album commands of the stand-in service, sent by the
// program's own album client: the seeded albums of a class, who may read and
// fill them, pages counted from the first photo, comments after a cursor, and
// an uploaded photo that the album then lists, and a photo a teacher puts into
// a class album leading that class's feed.
#include "ServiceFixture.h"

#include "clients/community/AlbumClient_sq.h"
#include "clients/community/CommunityClient.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"

using namespace hs;

namespace {

// Album requests take the class from CLASS_ID in UserDefaults and the user from the sign-in, so
// signInAs and inClass come before the helpers that read albums and photos. Those helpers record a
// failed call and return an empty list; a refusal also comes back as an empty list, without a
// recorded failure. The second fixture posts a photo as a teacher through CommunityClient and
// reads the class feed as a parent. That client keeps its own token and user info for the whole
// process, so its fixture clears them after each test.
class CommunityAlbumServiceTest : public ServiceFixture {
protected:
    AlbumClient_sq& client = AlbumClient_sq::sharedClient();

    void inClass(const std::string& classId) { platform::UserDefaults::standard().setString("CLASS_ID", classId); }

    AlbumList_sq albums(int page = 1)
    {
        auto result = runCall<AlbumList_sq>([&](auto done) { client.getalbums(page, done); });
        EXPECT_TRUE(result && result->ok());
        return result && result->ok() ? result->value() : AlbumList_sq{};
    }
    AlbumDetailList_sq photos(const std::string& aid, int page = 1)
    {
        auto result = runCall<AlbumDetailList_sq>([&](auto done) { client.getalbumDetail(page, aid, "", done); });
        EXPECT_TRUE(result && result->ok());
        return result && result->ok() ? result->value() : AlbumDetailList_sq{};
    }
    std::string commentReply(const std::string& pid, const std::string& content)
    {
        auto result = runCall<ResultMsg>([&](auto done) { client.addalbumcomment(pid, content, done); });
        // The word transport equals neither 0 nor 1, so a failed call shows in the comparison as
        // itself and not as a refusal.
        return result && result->ok() ? platform::jsonText(result->value().result) : "transport";
    }
};

TEST_F(CommunityAlbumServiceTest, MembersOfAClassSeeItsAlbumsAndOthersAreRefused)
{
    signInAs("parent01");
    inClass("101");
    const auto list = albums();
    ASSERT_GE(list.albumList.size(), 2u);
    EXPECT_EQ(list.albumList[0].name, "运动会");
    EXPECT_NE(list.albumList[0].url.find("/files/pictures/"), std::string::npos);
    for (const auto& album : list.albumList)
        EXPECT_NE(album.name, "小明的假期") << "a personal album is not the class's";

    // parent01 has no child in class 102: nothing of it is listed, nor can its album be read.
    inClass("102");
    EXPECT_TRUE(albums().albumList.empty());
    // parent01's list is empty and gives no aid to try, so teacher01, who sees class 102, fetches
    // one for the attempt below.
    signInAs("teacher01");
    const auto other = albums();
    ASSERT_FALSE(other.albumList.empty());
    signInAs("parent01");
    EXPECT_TRUE(photos(other.albumList[0].aid).albumList.empty());
}

TEST_F(CommunityAlbumServiceTest, PagesCountFromTheFirstPhotoAndCommentsFollowTheCursor)
{
    signInAs("teacher01");
    inClass("101");
    platform::UserDefaults::standard().setString("aid", "1");
    const auto first = photos("1");
    ASSERT_EQ(first.albumList.size(), 3u);
    EXPECT_EQ(first.albumList[0].caption, "接力赛");
    EXPECT_EQ(first.albumList[0].comment_count, "2");
    // A page widens the window instead of moving it: with 3 photos, page 1 and page 2 both return
    // all 3, so a caller that appended pages would list them twice.
    EXPECT_EQ(photos("1", 2).albumList.size(), 3u) << "the larger page holds the first again";

    const std::string pid = first.albumList[0].pid;
    auto page = runCall<AlbumCommentList_sq>([&](auto done) { client.albumcommentlist(1, pid, 0, done); });
    ASSERT_TRUE(page && page->ok());
    ASSERT_EQ(page->value().albumList.size(), 2u);
    // The reply carries comment ids as text while the request takes a number; stoll throws on text
    // that is no number.
    const long long last = std::stoll(page->value().albumList[1].m_strCommentId);
    auto after = runCall<AlbumCommentList_sq>([&](auto done) { client.albumcommentlist(2, pid, last, done); });
    ASSERT_TRUE(after && after->ok());
    EXPECT_TRUE(after->value().albumList.empty());
}

TEST_F(CommunityAlbumServiceTest, CommentsAreCheckedAndKept)
{
    signInAs("parent01");
    inClass("101");
    struct Case {
        std::string pid, content, result;
    };
    // The cases run in order against the same service, and only the last may store a row. The 51
    // letters are one past the limit, and letters of one byte make bytes and characters count
    // alike.
    const std::vector<Case> cases = {
        {"1", "   ", "0"}, // blanks alone
        {"1", std::string(51 * 3, 'a').substr(0, 51), "0"}, // past 50 characters
        {"999", "好", "0"}, // no such photo
        {"1", " 跑得真快", "1"}, // leading blanks stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(commentReply(c.pid, c.content), c.result) << c.pid << " [" << c.content << "]";
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_comments WHERE target = 'photo' AND content = ' 跑得真快'"), 1);
}

TEST_F(CommunityAlbumServiceTest, AnUploadedPhotoJoinsItsAlbumOnlyForMembers)
{
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 90);
    // The buffer of 16 * 16 * 4 = 1024 bytes is moved into the picture, which then serves the
    // uploads and the avatar, so rgba is not to be used again.
    auto picture = platform::Image::fromPixels(16, 16, std::move(rgba));
    signInAs("parent01");
    inClass("101");
    auto sent = runCall<IMUploadResult_sq>([&](auto done) { client.uploadPic(picture, "新照片", "1", done); });
    ASSERT_TRUE(sent && sent->ok());
    EXPECT_EQ(sent->value().result, "1") << sent->value().desc;
    const auto list = photos("1");
    ASSERT_FALSE(list.albumList.empty());
    EXPECT_EQ(list.albumList.back().caption, "新照片");

    // Class 102's album and an album that does not exist take nothing from parent01.
    for (const std::string aid : {"4", "999"}) {
        // A refused upload is still a completed call: ok() holds and only result says 0.
        auto refused = runCall<IMUploadResult_sq>([&](auto done) { client.uploadPic(picture, "", aid, done); });
        ASSERT_TRUE(refused && refused->ok());
        EXPECT_EQ(refused->value().result, "0") << aid;
    }
    auto avatar = runCall<ResultMsg>([&](auto done) { client.profileimage(picture, done); });
    ASSERT_TRUE(avatar && avatar->ok());
    EXPECT_EQ(platform::jsonText(avatar->value().result), "1");
}

class ClassPhotoFeedServiceTest : public ServiceFixture {
protected:
    // Cleared before the base class tears down, so that the next test does not start with this
    // one's sign-in.
    void TearDown() override
    {
        CommunityClient::sharedClient().setAccess_token(std::nullopt);
        CommunityClient::sharedClient().setUserInfo(std::nullopt);
        ServiceFixture::TearDown();
    }

    void signInCommunity(const std::string& user)
    {
        auto signedIn = runCall<CommunityUserInfo>(
            [&](auto done) { CommunityClient::sharedClient().signIn(user, "123456", user == "teacher01" ? "1" : "3", done); });
        ASSERT_TRUE(signedIn && signedIn->ok());
    }
    std::vector<FDModel> classFeed()
    {
        auto feed = runCall<std::optional<std::vector<FDModel>>>([&](auto done) {
            CommunityClient::sharedClient().fetchClassDynamicWithType("0", "101", 0, "1", "15", done);
        });
        EXPECT_TRUE(feed && feed->ok());
        // The list itself is optional inside a successful reply; an absent one gives an empty feed
        // without failing the expectation above.
        return feed && feed->ok() && feed->value() ? *feed->value() : std::vector<FDModel>{};
    }
};

TEST_F(ClassPhotoFeedServiceTest, APhotoATeacherPutsIntoAClassAlbumLeadsTheClassFeedForItsParents)
{
    signInCommunity("teacher01");
    auto picture = platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 120));
    auto reply = runCall<platform::Json>(
        [&](auto done) { CommunityClient::sharedClient().uploadPhoto(picture, "草地上的合影", 1, 1, done); });
    ASSERT_TRUE(reply && reply->ok());
    ASSERT_EQ(platform::jsonInt(reply->value(), "result"), 1) << reply->value().dump();

    signInCommunity("parent01");
    // Read as another user than the uploader, which shows the photo reached the class and not just
    // its sender.
    const auto feed = classFeed();
    ASSERT_FALSE(feed.empty());
    EXPECT_EQ(feed[0].title, "草地上的合影") << "the newest item comes first, photo or mood";
    EXPECT_FALSE(feed[0].href.empty());
    // Neighbours are compared from index 1; equal times pass, and only an item newer than the one
    // before it fails.
    for (size_t i = 1; i < feed.size(); ++i)
        EXPECT_GE(feed[i - 1].update_time, feed[i].update_time) << i;
}

} // namespace
