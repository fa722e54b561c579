// The first-generation class albums of the stand-in service, sent by the
// program's own album client: the seeded albums and pages, who may see and add
// to a class's albums, uploads that land in the album, and comments.
#include "ServiceFixture.h"

#include "clients/classspace/AlbumClient.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

using namespace hs;

namespace {

// Each test signs a seeded user in, sends requests through the shared AlbumClient and checks the
// parsed replies, in places also the rows in the service's database. The helpers go through ask,
// which hands the client a callback and returns the value it delivered. A refusal is an ordinary
// value with result 0, so ask lets it pass and the test checks it. addAlbum takes no class id, so
// a test puts one under classid in UserDefaults before the call.
class ClassAlbumServiceTest : public ServiceFixture {
protected:
    AlbumClient& client = AlbumClient::sharedClient();

    template<class T, class Send>
    T ask(Send send)
    {
        // Either no result or a failed one records a failure and yields a default T. The check is
        // EXPECT because ASSERT needs a function returning void, so the test runs on and must
        // check a list's size before indexing into it.
        auto result = runCall<T>(send);
        EXPECT_TRUE(result && result->ok());
        return result && result->ok() ? result->value() : T{};
    }

    AlbumList albums(const std::string& classId, const std::string& cursor = "0", const std::string& size = "20")
    {
        return ask<AlbumList>([&](auto done) { client.getalbums(cursor, size, classId, done); });
    }
    AlbumDetailList photos(const std::string& aid, const std::string& cursor = "0")
    {
        // Every album is asked for with 101, so photos("4"), an album of class 102, shows that the
        // refusal follows the album and not the class the request names.
        return ask<AlbumDetailList>([&](auto done) { client.getalbumdetail(cursor, "20", "101", aid, "", done); });
    }
    AlbumCommentList comments(const std::string& pid, const std::string& cursor = "0", const std::string& size = "20")
    {
        return ask<AlbumCommentList>([&](auto done) { client.albumcommentlist("1", pid, cursor, size, done); });
    }
    ResultMsg comment(const std::string& pid, const std::string& text)
    {
        return ask<ResultMsg>([&](auto done) { client.addalbumcomment(pid, text, done); });
    }
    static platform::ImagePtr picture()
    {
        // Four bytes a pixel: 8 * 6 * 4 = 192, which has to agree with the size given to
        // fromPixels.
        std::vector<std::uint8_t> rgba(8 * 6 * 4, 200);
        return platform::Image::fromPixels(8, 6, std::move(rgba));
    }
};

TEST_F(ClassAlbumServiceTest, MembersPageThroughTheirClassAlbumsAfterTheCursor)
{
    signInAs("parent01");
    // A page size of 1 splits the two class albums over two requests: the first aid is the cursor
    // that brings the second, and the second's aid brings an empty page.
    const auto first = albums("101", "0", "1");
    ASSERT_TRUE(first.succeeded()) << first.desc;
    ASSERT_EQ(first.items.size(), 1u);
    EXPECT_EQ(first.items[0].name, "运动会");
    EXPECT_EQ(first.items[0].uid, "2001");
    EXPECT_EQ(first.items[0].size, "3");
    EXPECT_NE(first.items[0].url.find("/files/pictures/class-101-sports.png"), std::string::npos);
    // The personal album between them is its owner's, not the class's.
    const auto next = albums("101", first.items[0].aid, "20");
    ASSERT_EQ(next.items.size(), 1u);
    EXPECT_EQ(next.items[0].name, "春游");
    EXPECT_EQ(next.items[0].uid, "3001");
    EXPECT_TRUE(albums("101", next.items[0].aid).items.empty());

    const auto sports = photos(first.items[0].aid);
    ASSERT_EQ(sports.items.size(), 3u);
    EXPECT_EQ(sports.items[0].caption, "接力赛");
    EXPECT_EQ(sports.items[0].comment_count, "2");
    EXPECT_TRUE(photos(first.items[0].aid, sports.items[2].pid).items.empty());
}

TEST_F(ClassAlbumServiceTest, OutsidersLearnNothingOfAClassAlbums)
{
    // parent01's children are all in class 101.
    signInAs("parent01");
    const auto other = albums("102");
    EXPECT_EQ(other.result, "0");
    EXPECT_TRUE(other.items.empty());
    EXPECT_EQ(photos("4").result, "0");
    EXPECT_EQ(comment("7", "你好").resultValue(), 0);
    const auto refused = ask<ResultMsg>([&](auto done) {
        platform::UserDefaults::standard().setString("classid", "102");
        client.addAlbum("偷偷建的", done);
    });
    EXPECT_EQ(refused.resultValue(), 0);
    // The refused call must leave no row behind: the one album of class 102 is the one it had
    // before.
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_albums WHERE class_id = 102"), 1);
    // The teacher of both classes sees both.
    signInAs("teacher01");
    EXPECT_EQ(albums("102").items.size(), 1u);
}

TEST_F(ClassAlbumServiceTest, ANewAlbumBelongsToTheCallerWhateverTheFieldsSay)
{
    signInAs("parent02");
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("classid", "101");
    defaults.setString("id", "2001"); // someone else's id is not trusted
    for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{
             {"   ", false}, {std::string(31, 'a'), false}, {"元旦联欢", true}}) {
        const auto reply = ask<ResultMsg>([&](auto done) { client.addAlbum(name, done); });
        EXPECT_EQ(reply.resultValue() == 1, ok) << name << ": " << reply.desc;
    }
    const auto list = albums("101");
    // Two seeded albums and the one accepted name make 3; a refused name stored after all would
    // make more. New albums come last, hence index 2.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[2].name, "元旦联欢");
    EXPECT_EQ(list.items[2].uid, "3002");
    EXPECT_EQ(list.items[2].url, "");
}

TEST_F(ClassAlbumServiceTest, AnUploadedPhotoLandsInItsAlbumWithItsCaption)
{
    signInAs("parent01");
    const auto reply = ask<ResultMsg>(
        [&](auto done) { client.uploadPic(picture(), "新照片", "3", "101", "parent01", done); });
    EXPECT_EQ(reply.resultValue(), 1) << reply.desc;
    const auto spring = photos("3");
    ASSERT_EQ(spring.items.size(), 3u);
    EXPECT_EQ(spring.items[2].caption, "新照片");
    EXPECT_EQ(spring.items[2].uid, "3001");
    EXPECT_NE(spring.items[2].url_large.find("/files/pictures/"), std::string::npos);
    // Not into an album of another class.
    const auto refused = ask<ResultMsg>(
        [&](auto done) { client.uploadPic(picture(), "", "4", "102", "parent01", done); });
    EXPECT_EQ(refused.resultValue(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_photos WHERE album_id = 4"), 1);
}

TEST_F(ClassAlbumServiceTest, CommentsAreCheckedSignedByTheCallerAndPaged)
{
    signInAs("parent03");
    EXPECT_EQ(comment("1", " \t ").resultValue(), 0);
    EXPECT_EQ(comment("1", std::string(51, 'x')).resultValue(), 0);
    EXPECT_EQ(comment("1", "  太棒了 ").resultValue(), 1);
    // Pages of two: the first holds the two comments that were there, and the id of its last one
    // is the cursor that brings the new comment alone.
    const auto first = comments("1", "0", "2");
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.items[0].username, "张小红家长");
    const auto rest = comments("1", first.items[1].comment_id, "2");
    ASSERT_EQ(rest.items.size(), 1u);
    EXPECT_EQ(rest.items[0].username, "陈家长");
    // Blanks are weighed only to refuse an empty comment; the accepted text keeps them.
    EXPECT_EQ(rest.items[0].text, "  太棒了 ");
    // 2 before, 3 now: the two refused comments are not counted.
    EXPECT_EQ(photos("1").items[0].comment_count, "3");
}

} // namespace
