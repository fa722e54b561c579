// The school news of the stand-in service, read through the program's own
// client: a class's items newest first in pages after a cursor, one item in
// full with or without its picture, and who may read a class's news.
#include "ServiceFixture.h"

#include "clients/news/SchoolNewsClinet.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

using namespace hs;

namespace {

// The client's calls take no class id: the class is read from the "classid" setting, so a test
// picks a reader and a class with readAs() and then calls page() and detail(). The client is the
// shared one, and its answers carry the service's own verdict in succeeded() and desc.
class SchoolNewsServiceTest : public ServiceFixture {
protected:
    SchoolNewsClinet& client = SchoolNewsClinet::sharedClient();

    void readAs(const std::string& login, const std::string& classId)
    {
        signInAs(login);
        platform::UserDefaults::standard().setString("classid", classId);
    }

    // A refusal by the service still arrives as a value, with succeeded() false. The empty list
    // stands in only when the call itself failed, and that is recorded as a failure.
    SchoolNewsList page(const std::string& cursor)
    {
        auto result = runCall<SchoolNewsList>(
            [&](auto done) { client.getSchoolNewsList(cursor, SchoolNewsClinet::kPageSize, done); });
        EXPECT_TRUE(result && result->ok());
        return result && result->ok() ? result->value() : SchoolNewsList{};
    }

    SchoolNewsDetail detail(const std::string& newsId)
    {
        auto result = runCall<SchoolNewsDetail>([&](auto done) { client.getSchoolNewsDetail(newsId, done); });
        EXPECT_TRUE(result && result->ok());
        return result && result->ok() ? result->value() : SchoolNewsDetail{};
    }
};

TEST_F(SchoolNewsServiceTest, AClassReadsItsNewsNewestFirstPageByPage)
{
    readAs("parent01", "101");
    const SchoolNewsList first = page(SchoolNewsClinet::kFirstCursor);
    ASSERT_TRUE(first.succeeded()) << first.desc;
    ASSERT_EQ(first.list.size(), 20u);
    EXPECT_EQ(first.list.front().news_name, "秋季运动会圆满落幕");
    EXPECT_EQ(first.list.front().Insert_time, "2026-12-06 14:00:00");
    // The times are text of fixed width, year first, so comparing the strings compares the times.
    // The comparison is strict, so two equal times fail as well.
    for (size_t i = 1; i < first.list.size(); ++i)
        EXPECT_GT(first.list[i - 1].Insert_time, first.list[i].Insert_time);

    // The cursor is the id of the last item shown. The class has 23 items: 20 on the first page, 3
    // on the second and none after that.
    const SchoolNewsList second = page(first.list.back().news_id);
    ASSERT_TRUE(second.succeeded());
    ASSERT_EQ(second.list.size(), 3u);
    // The first day runs on from the first page's last item.
    EXPECT_EQ(first.list.back().day(), "2026-12-01");
    EXPECT_EQ(second.list.front().day(), "2026-12-01");
    EXPECT_EQ(second.list.back().news_name, "开学典礼隆重举行");

    const SchoolNewsList after = page(second.list.back().news_id);
    EXPECT_TRUE(after.succeeded());
    EXPECT_TRUE(after.list.empty());
}

TEST_F(SchoolNewsServiceTest, AnItemComesWholeWithItsPictureOrNull)
{
    readAs("teacher01", "101");
    const SchoolNewsList first = page(SchoolNewsClinet::kFirstCursor);
    ASSERT_GE(first.list.size(), 2u);

    const SchoolNewsDetail newest = detail(first.list[0].news_id);
    ASSERT_TRUE(newest.succeeded()) << newest.desc;
    ASSERT_EQ(newest.list.size(), 1u);
    const SchoolNewsDetailInfo& item = newest.list[0];
    EXPECT_EQ(item.news_id, first.list[0].news_id); // a number on the wire
    EXPECT_EQ(item.news_name, "秋季运动会圆满落幕");
    EXPECT_FALSE(item.imageIsNull);
    EXPECT_TRUE(item.Image_url.ends_with("/files/pictures/class-101-sports.png")) << item.Image_url;
    // rfind from position 0 can only match at the very start, so this tests a prefix: the
    // picture's address is absolute.
    EXPECT_EQ(item.Image_url.rfind("http://127.0.0.1:", 0), 0u) << item.Image_url;
    EXPECT_FALSE(item.News_content.empty());
    EXPECT_FALSE(item.User_name.empty());

    const SchoolNewsDetail plain = detail(first.list[1].news_id);
    ASSERT_EQ(plain.list.size(), 1u);
    // The second newest item has no picture, which has to arrive as null and be kept apart by the
    // flag.
    EXPECT_TRUE(plain.list[0].imageIsNull);
}

TEST_F(SchoolNewsServiceTest, OnlyTheClassesTeachersAndParentsReadItsNews)
{
    // parent01's child is in class 101 only; teacher01 teaches both classes.
    readAs("teacher01", "102");
    // Read as the teacher first, which also yields a real news id from class 102 for the parent to
    // try.
    const SchoolNewsList other = page(SchoolNewsClinet::kFirstCursor);
    ASSERT_TRUE(other.succeeded());
    ASSERT_EQ(other.list.size(), 2u);

    readAs("parent01", "102");
    const SchoolNewsList refused = page(SchoolNewsClinet::kFirstCursor);
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(refused.desc, "无权查看该班新闻");
    EXPECT_TRUE(refused.list.empty());
    // The id exists, so it is the reader that gets refused here and not an unknown item.
    const SchoolNewsDetail item = detail(other.list[0].news_id);
    EXPECT_FALSE(item.succeeded());
    EXPECT_TRUE(item.list.empty());

    struct Case {
        const char* classId;
        const char* newsId;
        const char* desc;
    };
    for (const Case& c : {Case{"999", "", "班级不存在"}, Case{"", "", "班级不存在"}}) {
        // Only the setting changes; the parent stays signed in.
        platform::UserDefaults::standard().setString("classid", c.classId);
        EXPECT_EQ(page(SchoolNewsClinet::kFirstCursor).desc, c.desc);
    }
    // The class id is still empty from the loop above, yet the answer speaks of the item.
    for (const char* unknown : {"99999", "x1", "-1"})
        EXPECT_EQ(detail(unknown).desc, "新闻不存在") << unknown;
}

} // namespace
