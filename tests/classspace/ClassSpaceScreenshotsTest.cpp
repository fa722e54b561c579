// Pictures of the space tab and the pages it opens, written into the build's
// screenshots folder to be checked by eye.
#include "ClassSpaceFixture.h"
#include "support/HostileReplies.h"

#include "classspace/AlbumFolderChooseView.h"
#include "classspace/ClassDiscussionViewController.h"
#include "classspace/CommentListViewController.h"
#include "classspace/KongJianVC.h"
#include "classspace/TalkPublishViewController.h"
#include "classspace/UploadImageViewController.h"
#include "clients/community/FDModel.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

using namespace hs;
using namespace classspacetest;

namespace {

// Drives the space tab, class feed, comments, mood and upload pages with canned replies and saves
// a picture at each stage. A test sets the community platform's reply before showing the page that
// asks for it, then runs the loop until the page's own state says the reply was taken in. SetUp
// also routes a painted photo on a second loopback server, whose address classFeed puts into its
// photo item. The assertions check that a page got as far as the picture needs; how the picture
// looks is left to the eye.
class ClassSpaceScreenshotsTest : public ClassSpaceTest {
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().setInteger("KEY_ISBINDING_SCHOOLPAPER", 1);
        platform::UserDefaults::standard().setString("type", "3");
        // A sky over a green field, served as the photo's web rendition.
        pictures.route("GET", "/pictures/sports.web", [](const testsupport::RecordedRequest&) {
            const int w = 304, h = 204;
            std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Pixels lie row by row, four bytes each: x = 2, y = 1 starts at byte (304 +
                    // 2) * 4 = 1224.
                    auto* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
                    // The horizon is a wave around 204 * 0.6 = 122.4, swinging 10 rows either way;
                    // rows above it are sky.
                    const bool sky = y < h * 0.6 + 10 * std::sin(x / 30.0);
                    p[0] = sky ? 120 : 70;
                    p[1] = sky ? 180 : 160;
                    p[2] = sky ? 235 : 80;
                    p[3] = 255;
                }
            const auto png = platform::Image::fromPixels(w, h, std::move(rgba), 2)->pngData();
            return testsupport::LoopbackReply::text(std::string(png.begin(), png.end()), "image/png");
        });
    }

    testsupport::LoopbackHttpServer pictures;

    Json classFeed()
    {
        // The photo's address ends in .jpg while the server's route answers .web, so the picture
        // shows only if the page asks for the web rendition itself.
        return Json::array({feedItem("11", "今天孩子们在操场上放风筝[微笑]"),
            feedItem("12", "秋季运动会接力赛,一(1)班得了第一名!", pictures.url() + "/pictures/sports.jpg"),
            feedItem("13", "周末带小明去了博物馆,收获很多。")});
    }
};

TEST_F(ClassSpaceScreenshotsTest, TheSpaceTabAndTheClassFeedWithPictures)
{
    show(std::make_shared<KongJianVC>());
    saveScreenshot("classspace-01-tab.png");

    community.on("api/class.getDyncamic", classFeed());
    auto feed = std::make_shared<ClassDiscussionViewController>();
    show(feed);
    ASSERT_TRUE(until([&] { return feed->records().size() == 3 && !feed->isLoading(); }));
    // The picture arrives from the platform.
    ASSERT_TRUE(testsupport::settleRequests());
    ui().runPending();
    saveScreenshot("classspace-02-feed.png");

    ASSERT_TRUE(ui().tapId("classSwitch"));
    saveScreenshot("classspace-03-classes.png");
}

TEST_F(ClassSpaceScreenshotsTest, AnItemsCommentsAndMoodPublishing)
{
    community.on("api/photo.getComments",
        Json::array({{{"comment_id", 3}, {"time", "2026-09-11 08:30:00"}, {"text", "照片拍得真好"}, {"source", "手机"},
            {"user", Json::parse(R"({"type":3,"id":"3002","profile_url":"","sex":"男","clazz":[],"province_add":"",
                "login_name":"parent02","name":"张小红家长","remote_id":"3002","nickname":"张小红家长","tel":"","dn":""})")}}}));
    auto comments = std::make_shared<CommentListViewController>();
    // Item 1 is the photo item, which is why the reply set above is the photo comments' and not
    // the mood comments'.
    comments->setEntity(std::make_shared<FDModel>(*FDModel::fromDict(classFeed()[1])));
    show(comments);
    ASSERT_TRUE(until([&] { return comments->arrayList().has_value(); }));
    // What pictures it shows arrive.
    ASSERT_TRUE(testsupport::settleRequests());
    ui().runPending();
    saveScreenshot("classspace-04-comments.png");

    auto publish = std::make_shared<TalkPublishViewController>();
    show(publish);
    ASSERT_TRUE(ui().tap(*publish->textView()));
    platform::Keyboard::sharedKeyboard().type("明天去植物园春游,记得带水杯。");
    ui().finishAnimations();
    saveScreenshot("classspace-05-publish.png");
}

TEST_F(ClassSpaceScreenshotsTest, TheUploadPageAndTheAlbumChooser)
{
    community.on("api/photo.getalbums", Json::array({album(5, "小明的假期", 3), album(6, "运动会", 12)}));
    auto page = std::make_shared<UploadImageViewController>();
    page->setType(1);
    std::vector<std::uint8_t> rgba(240 * 180 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 240;
        // The green runs across each row: the column (0 to 239) divided by 3 adds 0 to 79, so the
        // value stays within 150 to 229 and fits a byte.
        rgba[i + 1] = static_cast<std::uint8_t>(150 + (i / 4) % 240 / 3);
        rgba[i + 2] = 90;
        rgba[i + 3] = 255;
    }
    page->setImage(platform::Image::fromPixels(240, 180, std::move(rgba)));
    show(page);
    // The field names the first album listed, so this text also shows that the album reply has
    // arrived before the chooser is opened.
    ASSERT_TRUE(until([&] { return page->folderTextField()->text() == "照片上传至:小明的假期"; }));
    saveScreenshot("classspace-06-upload.png");

    ASSERT_TRUE(ui().tapId("chooseAlbum"));
    ASSERT_TRUE(until([&] { return ui().shows("相册名称:运动会"); }));
    ui().advance(1);
    saveScreenshot("classspace-07-chooser.png");
    ASSERT_TRUE(ui().tap("取消"));
}

} // namespace
