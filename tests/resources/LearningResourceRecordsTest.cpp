// The learning-resource records: the community platform's mapped records (an
// empty "obj" is an empty list, one missing field fails the whole reply), the
// terminal's hand-read records (absent keys stay absent, null "res_size" reads
// empty), the video list, the store lookup and the upload reply; and the file
// name a resource's download takes.
#include "clients/resources/ItunesModel.h"
#include "clients/resources/LearnResourceListModel.h"
#include "clients/resources/NetDiskUploadResult.h"
#include "clients/resources/ResourceDetailModel.h"
#include "clients/resources/StudyResDetail.h"
#include "clients/resources/StudyResList.h"
#include "clients/resources/VideoList.h"
#include "resources/ResoureDetailViewController.h"

#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

using namespace hs;
using platform::Json;

namespace {

// Builds a complete "obj" with mixed value types: "view_count" comes as text and "down_count" as a
// number. Each call returns a new object, so a test can take a copy and damage one key without
// touching the other cases.
Json resourceObj()
{
    return Json{{"id", 1}, {"res_id", 31}, {"view_count", "12"}, {"down_count", 3}, {"grade", "小学一年级"},
        {"subject", "数学"}, {"res_size", "2KB"}, {"version", "人教版"}, {"res_url", "http://h/a.pdf"},
        {"res_info", "简介"}, {"res_type", "试卷"}, {"remote_download_path", "/a.pdf"}, {"res_name", "口算"},
        {"upload_time", "2026-09-01 08:00:00"}};
}

} // namespace

TEST(LearningResourceRecordsTest, CommunityRepliesMapWholeOrNotAtAll)
{
    auto empty = LearnResourceListModel::fromDict(Json{{"result", 1}, {"desc", ""}, {"obj", Json::array()}});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->obj.empty());

    // "result" is text here and a number in the reply above, and both map. Conversion goes by the
    // field's own type: "7" reads as the number 7 for res_id, while the number 5 reads as "5" for
    // res_type.
    auto list = LearnResourceListModel::fromDict(Json{{"result", "1"}, {"desc", ""},
        {"obj", Json::array({{{"res_id", "7"}, {"res_name", "乘法表"}, {"res_type", 5}}})}});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->obj.size(), 1u);
    EXPECT_EQ(list->obj[0].res_id, 7);
    EXPECT_EQ(list->obj[0].res_type, "5") << "a number in a text field reads as its text";

    auto detail = ResourceDetailModel::fromDict(Json{{"result", 1}, {"desc", ""}, {"obj", resourceObj()}});
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->obj.view_count, 12);
    EXPECT_EQ(detail->obj.res_name, "口算");

    struct Case {
        const char* name;
        Json reply;
    };
    // An erased key and a null value are separate failures, so each gets its own copy of the
    // complete object.
    Json noPath = resourceObj();
    noPath.erase("remote_download_path");
    Json nullName = resourceObj();
    nullName["res_name"] = nullptr;
    // The first two cases break the inner object, the others the reply around it. An empty array
    // as "obj" fails here although the list model above takes it, because the detail model needs
    // an object.
    const Case failing[] = {
        {"obj without remote_download_path", Json{{"result", 1}, {"desc", ""}, {"obj", noPath}}},
        {"null res_name", Json{{"result", 1}, {"desc", ""}, {"obj", nullName}}},
        {"no desc", Json{{"result", 1}, {"obj", resourceObj()}}},
        {"obj a list", Json{{"result", 1}, {"desc", ""}, {"obj", Json::array()}}},
        {"a list", Json::array()},
    };
    for (const Case& c : failing) {
        // A new string for each case, so a message left by an earlier failure cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(ResourceDetailModel::fromDict(c.reply, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_FALSE(LearnResourceListModel::fromDict(
        Json{{"result", 1}, {"desc", ""}, {"obj", Json::array({{{"res_id", 1}, {"res_name", "a"}}})}}))
        << "one row without res_type fails the list";
}

TEST(LearningResourceRecordsTest, TerminalRecordsKeepWhatCameAndLeaveTheRestAbsent)
{
    // The terminal's fromDict returns a record instead of an optional, so a row with a single key
    // still counts as a row and the list has two.
    const StudyResList list = StudyResList::fromDict(Json{{"result", 1}, {"desc", "ok"},
        {"reslist", Json::array({{{"res_id", 9}, {"res_name", "拼音"}}, Json{{"res_type", "文档"}}})}});
    // Numbers become text in these records: 1 reads as "1" and the res_id 9 as "9", where the
    // community record keeps res_id a number.
    EXPECT_EQ(list.result, "1");
    EXPECT_EQ(list.desc, "ok");
    ASSERT_EQ(list.list.size(), 2u);
    EXPECT_EQ(list.list[0].res_id, "9");
    EXPECT_EQ(list.list[0].res_name, "拼音");
    EXPECT_FALSE(list.list[0].res_type);
    EXPECT_FALSE(list.list[1].res_id);

    // A missing "reslist" gives an empty list, and so does a reply that is an array; neither is
    // reported as a failure.
    const StudyResList bare = StudyResList::fromDict(Json{{"result", "0"}});
    EXPECT_TRUE(bare.list.empty());
    EXPECT_FALSE(bare.desc);
    EXPECT_TRUE(StudyResList::fromDict(Json::array()).list.empty()) << "a reply of another shape";

    // Null and missing are two states for the size: null gives an empty text that is present, a
    // missing key gives no value.
    const StudyResDetail nullSize = StudyResDetail::fromDict(
        Json{{"result", "1"}, {"res_size", nullptr}, {"view_count", 12}, {"res_url", "http://h/a.doc"}});
    EXPECT_EQ(nullSize.res_size, "");
    EXPECT_EQ(nullSize.view_count, "12");
    EXPECT_EQ(nullSize.res_url, "http://h/a.doc");
    EXPECT_FALSE(nullSize.res_name);
    EXPECT_FALSE(StudyResDetail::fromDict(Json{{"result", "1"}}).res_size) << "a missing size stays absent";
}

TEST(LearningResourceRecordsTest, VideoListsStoreLookupsAndUploadReplies)
{
    // The middle element is a plain string and is dropped, so the third element lands at index 1.
    // It has just "froms" and is still kept.
    const VideoList videos = VideoList::fromDict(Json{{"code", 0},
        {"msg",
            Json::array({{{"title", "认识钟表"}, {"description", "整点和半点"}, {"videoUrl", "/v/1.mp4"}},
                "junk", {{"froms", "课堂"}}})}});
    EXPECT_EQ(videos.code, "0");
    ASSERT_EQ(videos.list.size(), 2u) << "elements that are no objects are left out";
    EXPECT_EQ(videos.list[0].description, "整点和半点");
    EXPECT_FALSE(videos.list[0].imageUrl);
    EXPECT_EQ(videos.list[1].froms, "课堂");
    // A default Json is null and stands for a reply without "msg"; the loop adds the key for the
    // other two shapes, text and object.
    for (const Json& msg : {Json(), Json("text"), Json::object()}) {
        Json reply{{"code", "1"}};
        if (!msg.is_null())
            reply["msg"] = msg;
        const VideoList list = VideoList::fromDict(reply);
        EXPECT_EQ(list.code, "1");
        EXPECT_TRUE(list.list.empty()) << msg.dump();
    }

    // trackId is sent as the number 4411 and read back below as "4411".
    const Json app{{"artworkUrl60", "http://i/a.png"}, {"fileSizeBytes", "1024"}, {"version", "1.1"},
        {"trackName", "口算"}, {"trackId", 4411}};
    auto lookup = ItunesModel::fromDict(Json{{"resultCount", 1}, {"results", Json::array({app})}});
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->resultCount, 1);
    ASSERT_EQ(lookup->results.size(), 1u);
    EXPECT_EQ(lookup->results[0].trackId, "4411");
    // One missing field in one result fails the whole lookup. The line after shows the same for a
    // missing "resultCount", even with nothing in "results".
    Json noSize = app;
    noSize.erase("fileSizeBytes");
    EXPECT_FALSE(ItunesModel::fromDict(Json{{"resultCount", 1}, {"results", Json::array({noSize})}}));
    EXPECT_FALSE(ItunesModel::fromDict(Json{{"results", Json::array()}}));

    // A missing "result" reads as empty text here, so a caller comparing it with "1" sees no
    // success.
    EXPECT_EQ(NetDiskUploadResult::fromDict(Json{{"result", 1}, {"desc", "上传成功"}}).result, "1");
    EXPECT_EQ(NetDiskUploadResult::fromDict(Json{{"desc", "x"}}).result, "");
}

TEST(LearningResourceRecordsTest, ADownloadIsNamedByIdTitleAndTheExtensionOfTheLastPathSegment)
{
    struct Case {
        const char* url;
        const char* title;
        const char* name;
    };
    // Dots before the last slash, in the query or in the fragment do not count:
    // "v1.2/files/unit.doc?token=a.b#p.3" gives "doc". Of several dots in the last segment the
    // last one decides, so "archive.tar.gz" gives "gz". With no extension, or an empty one as in
    // "unit.", the name ends without a dot.
    const Case cases[] = {
        {"http://h/files/unit.pdf", "口算", "31_口算.pdf"},
        {"http://h.example.com/files/unit", "口算", "31_口算"},
        {"http://h/v1.2/files/unit.doc?token=a.b#p.3", "口算", "31_口算.doc"},
        {"http://h/files/archive.tar.gz", "口算", "31_口算.gz"},
        {"http://h/files/unit.", "口算", "31_口算"},
        {"nodots", "口算", "31_口算"},
        {"http://h/a.txt", "../../etc/passwd", "31_../../etc/passwd.txt"},
    };
    for (const Case& c : cases) {
        // Three fields are enough, as the name is built from res_id, res_name and the address.
        ResourceObj resource;
        resource.res_id = 31;
        resource.res_url = c.url;
        resource.res_name = c.title;
        EXPECT_EQ(ResoureDetailViewController::fileName(resource), c.name) << c.url;
    }
}
