// The photo upload page and its album chooser against the fake community
// platform: which album a picture goes into, what the upload sends, and how a
// failed or a successful upload ends.
#include "ClassSpaceFixture.h"

#include "classspace/AlbumFolderChooseView.h"
#include "classspace/UploadImageViewController.h"
#include "platform/foundation/NotificationCenter.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"

using namespace hs;
using namespace classspacetest;

namespace {

// Each test starts with the page not yet made: type 1 tests let openPage build it, and a test that
// needs more set up before the push builds it by hand.
class UploadPageTest : public ClassSpaceTest {
protected:
    // Puts the page on top of a plain root controller, so that closing it has a screen to fall
    // back to. Type and picture are set before the push, so they are in place when the page comes
    // up; for type 1 the album requests start from there.
    std::shared_ptr<UploadImageViewController> openPage(int type)
    {
        page = std::make_shared<UploadImageViewController>();
        page->setType(type);
        page->setImage(picture());
        auto root = std::make_shared<platform::ViewController>();
        show(root);
        navigation->pushViewController(page, false);
        ui().finishAnimations();
        return page;
    }

    // The label's text once the album requests have settled.
    std::string albumLabel(size_t calls)
    {
        EXPECT_TRUE(until([&] { return community.calls().size() >= calls; }));
        ui().runPending();
        until([&] { return !page->folderTextField()->text().empty(); });
        return page->folderTextField()->text();
    }

    // Held here as well as by the navigation stack, so a test can still compare it with the top
    // screen after the page has closed.
    std::shared_ptr<UploadImageViewController> page;
};

TEST_F(UploadPageTest, TypeZeroAsksForNoAlbumAndSendsThePictureIntoTheGivenOne)
{
    // A refusal without a "desc" leaves the page to its own words, which are checked further down
    // as "上传失败".
    community.on("api/photo.upload", Json{{"result", 0}});
    ClassPhotoGetAlbumsModel given;
    given.aid = 12;
    given.name = "运动会";
    // openPage does not fit here: the album entity and its name have to be on the page before it
    // is pushed, as type 0 does not fetch them.
    page = std::make_shared<UploadImageViewController>();
    page->setType(0);
    page->setImage(picture());
    page->setEntity(given);
    page->setAlbumName("运动会");
    show(std::make_shared<platform::ViewController>());
    navigation->pushViewController(page, false);
    UiDriver driver = ui();
    driver.finishAnimations();
    EXPECT_EQ(page->folderTextField()->text(), "照片上传至:运动会");
    EXPECT_TRUE(community.calls().empty());

    // The tap puts the cursor into the caption field; the shared keyboard types into whatever has
    // the focus.
    driver.tap(*page->textField());
    platform::Keyboard::sharedKeyboard().type("第一张");
    ASSERT_TRUE(driver.tapId("send"));
    EXPECT_TRUE(driver.showsOverlayText("上传中..."));
    // The reply comes through the run loop, so everything about the outcome is checked only once
    // isSending has dropped back to false.
    ASSERT_TRUE(until([&] { return !page->isSending(); }));
    const auto call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.path, "api/photo.upload");
    EXPECT_EQ(call.field("caption"), "第一张");
    // The one album id, 12, goes out under both names, "album_id" and "aid".
    EXPECT_EQ(call.field("album_id"), "12");
    EXPECT_EQ(call.field("aid"), "12");
    // Guards the back() below, which must not be called on an empty list of parts.
    ASSERT_EQ(call.request.parts.size() >= 1, true);
    const auto& file = call.request.parts.back();
    EXPECT_EQ(file.name, "file");
    EXPECT_EQ(file.fileName, "pic.jpg");
    EXPECT_EQ(file.contentType, "image/jpg");

    // Refused: the page stays with its picture and caption, and may send again.
    EXPECT_TRUE(driver.showsOverlayText("上传失败"));
    EXPECT_EQ(driver.topScreen(), page);
    EXPECT_TRUE(page->sendButton()->isEnabled());
    EXPECT_EQ(page->textField()->text(), "第一张");

    // A refusal with the platform's reason says it.
    community.on("api/photo.upload", Json{{"result", 0}, {"desc", "图片描述过长,最多30字"}});
    // Moves the clock on between the two attempts. The second send uses the picture and caption
    // still on the page; nothing is entered again.
    driver.advance(2.5);
    ASSERT_TRUE(driver.tapId("send"));
    ASSERT_TRUE(until([&] { return !page->isSending(); }));
    EXPECT_TRUE(driver.showsOverlayText("图片描述过长,最多30字"));
    EXPECT_EQ(page->textField()->text(), "第一张");
}

TEST_F(UploadPageTest, TypeOneTakesTheFirstPersonalAlbumOrCreatesOne)
{
    // One opening of the page: what the platform answers, what the label then says and which
    // requests were made, in order. An empty label stands for the case that ends in a failure
    // message.
    struct Case {
        const char* what;
        Json firstList;
        // Null means that no reply for creating an album is set up, since the case is not expected
        // to ask for one.
        Json createReply;
        std::string label;
        std::vector<std::string> paths;
    };
    const Json two = Json::array({album(5, "小明的假期"), album(6, "运动会")});
    // Traced for "none": the first list is empty, so the page creates an album; result 1 makes it
    // ask for the list again, which now holds albums 5 and 6, and the label takes the first. For
    // "refused" the result 0 stops the chain after two requests and the label stays empty.
    const Case cases[] = {
        {"albums", two, nullptr, "照片上传至:小明的假期", {"api/photo.getalbums"}},
        {"none", Json::array(), Json{{"result", 1}}, "照片上传至:小明的假期",
            {"api/photo.getalbums", "api/photo.addalbum", "api/photo.getalbums"}},
        {"refused", Json::array(), Json{{"result", 0}}, "", {"api/photo.getalbums", "api/photo.addalbum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int lists = 0;
        // The old value of lists is compared: the first request of a round sees 0 and gets the
        // case's own list, each later one gets the two albums. The case is captured by copy, the
        // counter by reference so that it keeps counting between calls.
        community.on("api/photo.getalbums", [&, c](const testsupport::CommunityCall&) {
            return testsupport::LoopbackReply::json(lists++ == 0 ? c.firstList : two);
        });
        if (!c.createReply.is_null())
            community.on("api/photo.addalbum", c.createReply);
        // Recorded calls pile up over the rounds, so each round remembers where its own begin.
        const size_t before = community.calls().size();
        openPage(1);
        // A request is recorded before the page has dealt with its reply. Waiting for the count
        // alone would be too early for the label, hence the second wait on what the user sees.
        ASSERT_TRUE(until([&] { return community.calls().size() >= before + c.paths.size(); }));
        ui().runPending();
        if (!c.label.empty())
            ASSERT_TRUE(until([&] { return page->folderTextField()->text() == c.label; }));
        else
            ASSERT_TRUE(until([&] { return ui().showsOverlayText("添加失败"); }));
        const auto calls = community.calls();
        std::vector<std::string> paths;
        for (size_t i = before; i < calls.size(); ++i)
            paths.push_back(calls[i].path);
        EXPECT_EQ(paths, c.paths);
        // More than one request means an album was created, and that request is the second of the
        // round. Name and description both carry the same default text.
        if (paths.size() > 1) {
            EXPECT_EQ(calls[before + 1].field("name"), "新建相册");
            EXPECT_EQ(calls[before + 1].field("description"), "新建相册");
        }
        EXPECT_EQ(page->folderTextField()->text(), c.label);
    }
}

TEST_F(UploadPageTest, WithoutAnAlbumTheUserChoosesOneAndAnUploadClosesThePage)
{
    // A server error in place of the list leaves the page open without an album, and the send
    // button must then lead to an alert.
    community.on("api/photo.getalbums", [](const testsupport::CommunityCall&) {
        return testsupport::LoopbackReply::text("<html>busy</html>", "text/html", 500);
    });
    openPage(1);
    UiDriver driver = ui();
    ASSERT_TRUE(until([&] { return community.calls().size() == 1 && !page->isSending(); }));
    driver.runPending();
    ASSERT_TRUE(driver.tapId("send"));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "请选择一个目录");
    driver.answerAlert("确定");

    // The chooser lists the albums with creator and count; "取消" picks nothing.
    community.on("api/photo.getalbums", Json::array({album(5, "小明的假期", 3), album(6, "空相册")}));
    ASSERT_TRUE(driver.tapId("chooseAlbum"));
    ASSERT_TRUE(until([&] { return driver.shows("相册名称:空相册"); }));
    EXPECT_TRUE(driver.shows("创建人:小明妈妈"));
    EXPECT_TRUE(driver.shows("共有3张照片"));
    EXPECT_TRUE(driver.shows("共有0张照片"));
    {
        // The row's three lines lie one under the other, none over another.
        driver.layout();
        // Frames are converted to window coordinates because the labels may sit in different
        // parent views, where their raw frames could not be compared.
        auto windowFrame = [&](const char* text) {
            auto view = driver.find(text);
            return view ? view->convertRectToView(view->bounds(), nullptr) : platform::Rect();
        };
        const platform::Rect name = windowFrame("相册名称:小明的假期");
        const platform::Rect owner = windowFrame("创建人:小明妈妈");
        const platform::Rect count = windowFrame("共有3张照片");
        EXPECT_LE(name.maxY(), owner.y());
        EXPECT_LE(owner.maxY(), count.y()) << "the photo count lies over the creator";
        EXPECT_DOUBLE_EQ(owner.x(), count.x());
    }
    ASSERT_TRUE(driver.tap("取消"));
    EXPECT_TRUE(platform::CustomAlertView::visibleAlerts().empty());
    EXPECT_EQ(page->folderTextField()->text(), "");

    ASSERT_TRUE(driver.tapId("chooseAlbum"));
    ASSERT_TRUE(until([&] { return driver.shows("相册名称:空相册"); }));
    ASSERT_TRUE(driver.tap("相册名称:空相册"));
    EXPECT_TRUE(platform::CustomAlertView::visibleAlerts().empty());
    EXPECT_EQ(page->folderTextField()->text(), "照片上传至:空相册");

    // Counts how often the page tells its owner about the new picture. It must be once, and while
    // the page is still on top.
    int updates = 0;
    page->setUpdateblock([&] { ++updates; });
    community.on("api/photo.upload", Json{{"result", 1}});
    ASSERT_TRUE(driver.tapId("send"));
    ASSERT_TRUE(until([&] { return !page->isSending(); }));
    // The id of the row that was tapped, 6, not that of the first album in the list.
    EXPECT_EQ(community.lastCall().field("aid"), "6");
    EXPECT_EQ(community.lastCall().field("caption"), "") << "an empty caption goes as it is";
    EXPECT_EQ(updates, 1) << "before the page closes";
    EXPECT_TRUE(driver.showsOverlayText("上传成功"));
    EXPECT_EQ(driver.topScreen(), page);
    // The success message stays up for a while before the page leaves; the clock has to pass that
    // delay and then the closing animation.
    driver.advance(1.5);
    driver.finishAnimations();
    EXPECT_NE(driver.topScreen(), page);
}

TEST_F(UploadPageTest, TheChooserReportsAFailedListAndShowsItsListWhenAListArrives)
{
    // The connection drops without any HTTP reply, a different failure from the 500 page used
    // above.
    community.on("api/photo.getalbums",
        [](const testsupport::CommunityCall&) { return testsupport::LoopbackReply::closeConnection(); });
    // Neither a failed list nor "取消" may call the choose block, so being called at all fails the
    // test.
    AlbumFolderChooseView::ChooseBlock never = [](const CommunityAlbumRecord&) { FAIL() << "nothing was picked"; };
    show(std::make_shared<platform::ViewController>());
    auto panel = AlbumFolderChooseView::animateShowFolder(never);
    EXPECT_EQ(panel->tableView()->separatorStyle(), platform::TableViewCellSeparatorStyle::None)
        << "no lines while it loads";
    ASSERT_TRUE(until([&] { return ui().showsOverlayText("通讯失败"); }));
    EXPECT_TRUE(panel->arrayList().empty());
    // Another panel's list arrived: every panel there is shows its list, with lines.
    platform::NotificationCenter::defaultCenter().post(AlbumFolderChooseView::kDataListArrived);
    EXPECT_EQ(panel->tableView()->separatorStyle(), platform::TableViewCellSeparatorStyle::SingleLine);
    ui().advance(1.5);
    ASSERT_TRUE(ui().tap("取消"));
    EXPECT_TRUE(platform::CustomAlertView::visibleAlerts().empty());
}

} // namespace
