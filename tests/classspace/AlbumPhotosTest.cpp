// An album's photo grid and the photo page against the fake community
// platform: who may upload and delete, the grid's pages, uploads into the
// album shown, deletions reported by the platform's "result", the photo's
// details and comments, and comments refused when blank or not taken.
#include "ClassSpaceFixture.h"

#include "classspace/AlbumsClassDetailBrowerVC.h"
#include "classspace/AlbumsClassDetailViewController.h"
#include "classspace/CommentRows.h"
#include "classspace/FeedInput.h"
#include "classspace/PhotoCommentListViewController.h"
#include "classspace/UploadImageViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/SpaceScreenArgs.h"
#include "widgets/BGPhoViewController.h"
#include "widgets/GlintTextEmojiRun.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RichTextView.h"

#include <atomic>

using namespace hs;
using namespace classspacetest;

namespace {

// A photo of album 5 uploaded by `uid`.
Json albumPhoto(int pid, const std::string& uid = "3001", const Json& caption = "接力赛", int comments = 2)
{
    // The ids travel as strings and the counts as numbers. The picture addresses point at the
    // local machine, so loading them does not reach the network.
    Json p = {{"view_count", 1}, {"uid", uid}, {"url_tiny", "http://127.0.0.1:9/t.jpg"},
        {"comment_count", comments}, {"aid", "5"}, {"time", "2026-09-05 10:15:00"},
        {"source", {{"href", ""}, {"text", ""}}}, {"url_head", "http://127.0.0.1:9/h.jpg"},
        {"url_large", "http://127.0.0.1:9/l.jpg"}, {"pid", std::to_string(pid)}};
    // A null caption leaves the key out of the reply altogether, instead of sending it with a null
    // value.
    if (!caption.is_null())
        p["caption"] = caption;
    return p;
}

// Photos take consecutive pids from `first`, so albumPhotoPage(3, 20) holds 20, 21 and 22.
Json albumPhotoPage(int count, int first = 1)
{
    Json page = Json::array();
    for (int i = 0; i < count; ++i)
        page.push_back(albumPhoto(first + i));
    return page;
}

// The author is the same for each comment, so 王老师 on screen shows that a row was drawn. The "dn"
// field matters: a comment whose user lacks it makes no record.
Json albumPhotoComment(int id, const std::string& text)
{
    Json author = {{"type", 1}, {"id", "2001"}, {"profile_url", ""}, {"sex", "女"}, {"clazz", Json::array()},
        {"province_add", "浙江"}, {"login_name", "teacher01"}, {"name", "王老师"}, {"remote_id", "2001"},
        {"nickname", "王老师"}, {"tel", "13900000001"}, {"dn", "13900000001"}};
    return {{"comment_id", id}, {"time", "2026-09-11 08:30:00"}, {"user", author}, {"text", text},
        {"source", "手机"}};
}

// The helpers share `grid`, the page opened last. Requests run in the background, so a test
// settles the grid or the photo page before it reads what a reply changed.
class AlbumPhotosTest : public ClassSpaceTest {
protected:
    // The owner is given both in the album and as the grid's uid, as when a row of the album list
    // opens it. Everything is set before show(), because the first request and the upload button
    // depend on it.
    std::shared_ptr<AlbumsClassDetailViewController> openGrid(unsigned type, const std::string& owner)
    {
        ClassPhotoGetAlbumsModel album;
        album.aid = 5;
        album.uid = owner;
        album.name = "运动会";
        grid = std::make_shared<AlbumsClassDetailViewController>();
        grid->setEntity(album);
        grid->setTitle("运动会");
        grid->setAid(5);
        grid->setType(type);
        grid->setUid(owner);
        show(grid);
        settleGrid();
        return grid;
    }

    // Covers deletions as well as loading. The grid sends the deletion itself after the photo page
    // has closed, so waiting on that page would not be enough.
    void settleGrid()
    {
        EXPECT_TRUE(until([&] { return !grid->isLoading() && !grid->isDeleting(); }));
        ui().runPending();
    }

    // Taps the grid's item, as a person would, and returns the photo page.
    std::shared_ptr<AlbumsClassDetailBrowerVC> openPhoto(int item)
    {
        UiDriver driver = ui();
        auto cell = grid->collectionView()->cellForItemAtIndexPath(platform::IndexPath::forRow(item, 0));
        EXPECT_TRUE(cell);
        // Returns null when the cell is missing or cannot be tapped, so callers must assert the
        // result before using the page.
        if (!cell || !driver.tap(*cell))
            return nullptr;
        driver.finishAnimations();
        auto page = driver.topScreenAs<AlbumsClassDetailBrowerVC>();
        // Waits for the page's first comments, so that counts and rows are final when a test gets
        // the page. Tests that look at the state before that push the page themselves.
        if (page)
            settlePage(*page);
        return page;
    }

    // Takes the shared base class, so it serves the photo page and the comment list alike.
    void settlePage(PhotoCommentsBase& page)
    {
        EXPECT_TRUE(until([&] { return !page.isLoadingComments() && !page.isSending(); }));
        ui().runPending();
    }

    // The keyboard adds to whatever the field already holds, so a test that left text there must
    // clear it first. A failed assertion ends this helper, not the test that called it.
    void typeAndSend(PhotoCommentsBase& page, const std::string& text)
    {
        UiDriver driver = ui();
        ASSERT_TRUE(driver.tap(*page.inputView()->textView));
        platform::Keyboard::sharedKeyboard().type(text);
        ASSERT_TRUE(driver.tap(*page.inputView()->sendButton));
        settlePage(page);
    }

    std::shared_ptr<AlbumsClassDetailViewController> grid;
};

TEST_F(AlbumPhotosTest, OnlyThoseWhoMayChangeTheAlbumUploadAndDelete)
{
    community.on("api/photo.get", albumPhotoPage(1));
    community.on("api/photo.getComments", Json::array());
    // The signed-in user is 3001. Ownership decides for a class album, while a personal album may
    // be changed even when it names 2001 as its owner.
    struct Case {
        const char* name;
        unsigned type;
        const char* owner;
        bool mayChange;
    } cases[] = {
        {"another user's class album", 0, "2001", false},
        {"the user's own class album", 0, "3001", true},
        {"a personal album, whoever it names", 1, "2001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openGrid(c.type, c.owner);
        EXPECT_EQ(grid->mayChange(), c.mayChange);
        // The right is checked in what the user sees as well as in the flags: the upload button
        // here and the delete button on the photo page.
        EXPECT_EQ(ui().shows("上传"), c.mayChange);
        auto page = openPhoto(0);
        ASSERT_TRUE(page);
        // The photo page does not work the right out for itself. It is told by the grid, so the
        // two must agree.
        EXPECT_EQ(page->canDelete(), c.mayChange);
        EXPECT_EQ(ui().findById("deletePhoto") != nullptr, c.mayChange);
    }
}

TEST_F(AlbumPhotosTest, ItemsAreAThirdOfTheScreenInWholePointsAndAnEmptyAlbumSaysNothing)
{
    // The height is three quarters of the width: 93 * 0.75 = 69.75 and 111 * 0.75 = 83.25. The
    // width alone is cut to whole points, and the height may keep a fraction.
    EXPECT_EQ(AlbumsClassDetailViewController::itemSize(320), platform::Size(93, 69.75));
    EXPECT_EQ(AlbumsClassDetailViewController::itemSize(375), platform::Size(111, 83.25));
    community.on("api/photo.get", Json::array());
    openGrid(1, "3001");
    const auto call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.path, "api/photo.get");
    EXPECT_EQ(call.field("aid"), "5");
    EXPECT_EQ(call.field("pids"), "");
    EXPECT_EQ(call.field("page"), "1");
    EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(0), 0);
    // An empty album is a normal reply: neither a failure message nor a loading overlay may be
    // left on screen.
    EXPECT_TRUE(ui().overlays().empty());
}

TEST_F(AlbumPhotosTest, ComingBackReadsPageOneAgainAndAFailedPageKeepsThePhotos)
{
    std::atomic<bool> fail{false};
    // Page n holds three photos with pids from n*10, and pages after the third are empty. The
    // failure switch is read first, so it overrides the page asked for.
    community.on("api/photo.get", [&](const testsupport::CommunityCall& call) {
        if (fail)
            return testsupport::LoopbackReply::text("<html></html>", "text/html", 500);
        const int page = std::stoi(call.field("page"));
        return testsupport::LoopbackReply::json(page <= 3 ? albumPhotoPage(3, page * 10) : Json::array());
    });
    community.on("api/photo.getComments", Json::array());
    openGrid(1, "3001");
    for (int page = 2; page <= 3; ++page) {
        grid->footerRereshing();
        settleGrid();
        EXPECT_EQ(community.lastCall().field("page"), std::to_string(page));
    }
    EXPECT_EQ(grid->page(), 3);
    // Three pages of three photos, added one after the other: 3 * 3 = 9.
    EXPECT_EQ(grid->arrayList().size(), 9u);

    ASSERT_TRUE(openPhoto(0));
    navigation->popViewController(false);
    ui().finishAnimations();
    settleGrid();
    // The last call to this route is taken, not the last call of all, because opening the photo
    // also asked for its comments.
    EXPECT_EQ(community.calls("api/photo.get").back().field("page"), "1");
    // The nine photos are replaced by the three of page 1. If they were kept, the album's first
    // photos would appear twice.
    EXPECT_EQ(grid->arrayList().size(), 3u);
    grid->footerRereshing();
    settleGrid();
    // The page number went back along with the photos, so the footer continues with page 2 and not
    // with page 4.
    EXPECT_EQ(community.lastCall().field("page"), "2");

    fail = true;
    grid->footerRereshing();
    settleGrid();
    EXPECT_TRUE(ui().showsOverlayText("通讯失败"));
    // Six photos from pages 1 and 2 remain. The request that failed was for page 3.
    EXPECT_EQ(grid->arrayList().size(), 6u);
    // The page number stays at 2 after the failure, so the next pull asks for page 3 again.
    EXPECT_EQ(grid->page(), 2);
}

TEST_F(AlbumPhotosTest, ADeletionIsReportedByTheResultAndTheGridReadsPageOne)
{
    // The second photo was uploaded by 3002, not by the signed-in user. That tells the photo's uid
    // from the user's own in the deletion request.
    community.on("api/photo.get", Json::array({albumPhoto(15, "3001"), albumPhoto(16, "3002")}));
    community.on("api/photo.getComments", Json::array());
    std::atomic<int> result{0};
    community.on("api/photo.deletephoto", [&](const testsupport::CommunityCall&) {
        return testsupport::LoopbackReply::json(Json{{"result", result.load()}});
    });
    openGrid(1, "3001");
    // The refused deletion comes first. The fake platform keeps answering with both photos, so the
    // second one can be opened again for the accepted deletion.
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        result = answer;
        // Counted before the photo is opened, so that the read caused by coming back from the
        // photo page is part of the sum checked below.
        const size_t reads = community.calls("api/photo.get").size();
        auto page = openPhoto(1);
        ASSERT_TRUE(page);
        UiDriver driver = ui();
        ASSERT_TRUE(driver.tapId("deletePhoto"));
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title(), "图片");
        EXPECT_EQ(driver.topAlert()->message(), "需要删除这张照片吗?");
        ASSERT_TRUE(driver.answerAlert("确认"));
        driver.finishAnimations();
        EXPECT_EQ(driver.topScreen(), grid) << "the page closes before the deletion is sent";
        settleGrid();
        const auto calls = community.calls("api/photo.deletephoto");
        ASSERT_FALSE(calls.empty());
        EXPECT_TRUE(calls.back().ok()) << calls.back().describeProblems();
        EXPECT_EQ(calls.back().method, "POST");
        EXPECT_EQ(calls.back().field("uid"), "3002");
        EXPECT_EQ(calls.back().field("pid"), "16");
        EXPECT_TRUE(driver.showsOverlayText(answer == 1 ? "删除成功" : "删除失败"));
        // Coming back to the grid reads page 1 once by itself, so one more read would prove
        // nothing. There must be at least two: one for the return and one after the deletion,
        // refused or not.
        EXPECT_GT(community.calls("api/photo.get").size(), reads + 1) << "page 1 again after the deletion";
        // Lets the result's message go before the next round looks for its own.
        driver.advance(1.5);
    }

    // Cancelling asks nothing; without a delegate a confirmation only closes the page.
    const size_t deletions = community.calls("api/photo.deletephoto").size();
    // Made directly from a record and not by the grid, so no delegate is set to send the deletion.
    auto lone = std::make_shared<AlbumsClassDetailBrowerVC>(*ClassAlbumsPhoto::fromDict(albumPhoto(15)));
    // The delete button appears with this right, which the grid would otherwise pass on. It is set
    // before the page is pushed.
    lone->setCanDelete(true);
    navigation->pushViewController(lone, false);
    settlePage(*lone);
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tapId("deletePhoto"));
    ASSERT_TRUE(driver.answerAlert("取消"));
    // Cancelling leaves the page open, so the same button can be tapped again for the confirmed
    // case.
    EXPECT_EQ(driver.topScreen(), lone);
    ASSERT_TRUE(driver.tapId("deletePhoto"));
    ASSERT_TRUE(driver.answerAlert("确认"));
    driver.finishAnimations();
    EXPECT_EQ(driver.topScreen(), grid);
    EXPECT_EQ(community.calls("api/photo.deletephoto").size(), deletions);
}

TEST_F(AlbumPhotosTest, APickedPictureGoesUprightIntoTheAlbumShownAndTheGridReadsItAfterwards)
{
    community.on("api/photo.get", albumPhotoPage(1));
    community.on("api/photo.upload", Json{{"result", 1}});
    // The photo library has to be marked as available before the sheet's entry for it can lead to
    // a picker.
    platform::ImagePickerController::setSourceTypeAvailable(
        platform::ImagePickerSourceType::PhotoLibrary, true);
    openGrid(0, "3001");
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tap("上传"));
    ASSERT_TRUE(driver.answerActionSheet("从相册上传"));
    driver.runPending();
    driver.finishAnimations();
    auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(driver.modalStack().back());
    ASSERT_TRUE(picker);
    // The picture is handed over marked as turned to the right, as a camera may store it. The
    // check for Up below shows that it was turned upright before the upload page got it.
    picker->pick(picture(8, 6)->withOrientation(platform::ImageOrientation::Right));
    driver.runPending();
    driver.finishAnimations();

    auto upload = driver.topScreenAs<UploadImageViewController>();
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->type(), 0);
    ASSERT_TRUE(upload->entity());
    // The upload page gets the album itself, and its aid 5 must be the one sent with the picture.
    EXPECT_EQ(upload->entity()->aid, 5);
    EXPECT_EQ(upload->image()->orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(upload->folderTextField()->text(), "照片上传至:运动会");
    EXPECT_TRUE(driver.shows("班级相册：全班的老师和家长都能看到")) << "the page says the class will see it";

    // Counted just before sending, so the reads made while opening the grid do not count towards
    // the check at the end.
    const size_t reads = community.calls("api/photo.get").size();
    ASSERT_TRUE(driver.tapId("send"));
    ASSERT_TRUE(until([&] { return !upload->isSending(); }));
    EXPECT_EQ(community.calls("api/photo.upload").back().field("aid"), "5");
    // The upload page closes by itself some time after the reply, so the clock is moved on before
    // the grid is expected on top.
    driver.advance(2);
    driver.finishAnimations();
    settleGrid();
    EXPECT_EQ(driver.topScreen(), grid);
    EXPECT_GT(community.calls("api/photo.get").size(), reads);
}

TEST_F(AlbumPhotosTest, ThePhotoPageShowsItsDetailsAndCountsTheCommentsThatCame)
{
    // The photos claim 7 and 5 comments, while the platform sends three and two of them make
    // records. The three numbers differ, so the label shows which source it used.
    community.on(
        "api/photo.get", Json::array({albumPhoto(15, "3001", "接力赛", 7), albumPhoto(16, "3001", nullptr, 5)}));
    // The third comment's user has no "dn", so it is dropped while the other two are kept. One bad
    // entry does not spoil the reply.
    community.on("api/photo.getComments", Json::array({albumPhotoComment(1, "跑得真快(#大笑)"), albumPhotoComment(2, "加油"), [] {
                                                           Json noDn = albumPhotoComment(3, "看不到");
                                                           noDn["user"].erase("dn");
                                                           return noDn;
                                                       }()}));
    openGrid(1, "3001");
    auto page = openPhoto(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(ui().navigationTitle(), "运动会");
    EXPECT_EQ(page->captionLabel()->text(), "接力赛");
    EXPECT_EQ(page->timeLabel()->text(), "拍摄于：2026-09-05 10:15:00");
    const auto call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.path, "api/photo.getComments");
    EXPECT_EQ(call.field("photo_id"), "15");
    EXPECT_EQ(call.field("uid"), "3001");
    // Seven by the photo's count; the two comments that make records once they came.
    ASSERT_TRUE(page->arrayList());
    EXPECT_EQ(page->arrayList()->size(), 2u);
    // The label follows the records kept, not the photo's 7 or the three entries sent.
    EXPECT_EQ(page->commentCountLabel()->text(), "2");
    EXPECT_TRUE(ui().shows("王老师"));
    EXPECT_TRUE(ui().shows("加油"));

    // Tapping the picture pushes the viewer over the photo page, so two pops are needed below to
    // reach the grid again.
    ASSERT_TRUE(ui().tapId("photo"));
    ui().finishAnimations();
    EXPECT_TRUE(ui().topScreenAs<BGPhoViewController>());
    navigation->popViewController(false);
    navigation->popViewController(false);
    ui().finishAnimations();
    settleGrid();

    auto second = std::make_shared<AlbumsClassDetailBrowerVC>(grid->arrayList()[1]);
    // The reply had no caption key. The record holds an empty text, and the words 描述：无 are put in
    // by the label, so they are not part of the data.
    EXPECT_EQ(second->photoEntity().caption, "");
    navigation->pushViewController(second, false);
    // The animations are finished but the page is not settled, so the comments are not yet taken
    // in and the photo's own 5 can still be seen.
    ui().finishAnimations();
    EXPECT_EQ(second->captionLabel()->text(), "描述：无");
    EXPECT_EQ(second->commentCountLabel()->text(), "5") << "the photo's own count until the comments came";
    settlePage(*second);
    EXPECT_EQ(second->commentCountLabel()->text(), "2");
}

TEST_F(AlbumPhotosTest, BlankCommentsAreRefusedAndATextStaysUntilThePlatformTookIt)
{
    community.on("api/photo.get", albumPhotoPage(1));
    community.on("api/photo.getComments", Json::array());
    // The handler reads both switches at each request, so one route first refuses without a
    // reason, then with one, and then accepts.
    std::atomic<int> result{0};
    std::atomic<bool> withReason{false};
    community.on("api/photo.addComment", [&](const testsupport::CommunityCall&) {
        Json reply{{"result", result.load()}};
        if (withReason)
            reply["desc"] = "内容过长,最多140字";
        return testsupport::LoopbackReply::json(reply);
    });
    openGrid(1, "3001");
    auto page = openPhoto(0);
    ASSERT_TRUE(page);
    UiDriver driver = ui();
    // Spaces alone count as blank here, whereas the album form takes them as content. The two
    // checks must not be merged.
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(std::string("\"") + blank + "\"");
        page->inputView()->textView->setText(blank);
        ASSERT_TRUE(driver.tap(*page->inputView()->sendButton));
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title(), "error");
        EXPECT_EQ(driver.topAlert()->message(), "发送内容不能为空");
        driver.answerAlert("OK");
    }
    // Both refusals happen on the page, before a request is made.
    EXPECT_TRUE(community.calls("api/photo.addComment").empty());

    // The last refused text, three spaces, is still in the field. Without clearing it, the typed
    // comment would follow those spaces.
    page->inputView()->textView->setText("");
    typeAndSend(*page, "真棒");
    EXPECT_TRUE(driver.showsOverlayText("发送失败"));
    // The text must survive a refusal, so the field may be emptied after the platform's answer,
    // not when sending.
    EXPECT_EQ(page->inputView()->textView->text(), "真棒");
    // A refusal with the platform's reason says it.
    driver.advance(2.5);
    withReason = true;
    // Sends again without typing, which works because the refused text is still there.
    ASSERT_TRUE(driver.tap(*page->inputView()->sendButton));
    settlePage(*page);
    EXPECT_TRUE(driver.showsOverlayText("内容过长,最多140字"));
    EXPECT_EQ(page->inputView()->textView->text(), "真棒");

    driver.advance(2.5);
    result = 1;
    const size_t reads = community.calls("api/photo.getComments").size();
    // The blank check strips spaces but not line breaks, so this text passes and must be sent
    // exactly as it is.
    page->inputView()->textView->setText(" \n");
    ASSERT_TRUE(driver.tap(*page->inputView()->sendButton));
    settlePage(*page);
    const auto sent = community.calls("api/photo.addComment").back();
    EXPECT_TRUE(sent.ok()) << sent.describeProblems();
    EXPECT_EQ(sent.field("content"), " \n") << "a line break is content";
    EXPECT_EQ(sent.field("photo_id"), "1");
    EXPECT_EQ(page->inputView()->textView->text(), "");
    // An accepted comment makes the page read the comments again, which is how the new one gets
    // into the rows.
    EXPECT_GT(community.calls("api/photo.getComments").size(), reads);
}

TEST_F(AlbumPhotosTest, ATouchOnThePhotosDetailsPutsTheKeyboardAwayAndKeepsTheText)
{
    community.on("api/photo.get", albumPhotoPage(1));
    community.on("api/photo.getComments", Json::array());
    openGrid(1, "3001");
    auto page = openPhoto(0);
    ASSERT_TRUE(page);
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tap(*page->inputView()->textView));
    driver.finishAnimations();
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().isVisible());
    platform::Keyboard::sharedKeyboard().type("真棒");
    // The label's rectangle is converted out of its own coordinates, because tapAt() takes a point
    // on the screen and not one inside a view.
    const auto caption = page->captionLabel()->convertRectToView(page->captionLabel()->bounds(), nullptr);
    driver.tapAt(platform::Point(caption.midX(), caption.midY()));
    driver.finishAnimations();
    EXPECT_FALSE(platform::Keyboard::sharedKeyboard().isVisible());
    EXPECT_FALSE(page->inputView()->textView->isFirstResponder());
    // The touch ends the editing without sending or clearing, so the user can go on with the same
    // text.
    EXPECT_EQ(page->inputView()->textView->text(), "真棒");
    EXPECT_TRUE(community.calls("api/photo.addComment").empty());
}

TEST(PhotoCommentRowsTest, EmotionCodesMeasureAsFourFullStopsEach)
{
    // Two codes are measured like eight full stops, whatever the length of their names.
    EXPECT_EQ(PhotoCommentsBase::commentRowHeight("(#微笑)(#大笑)"),
        PhotoCommentsBase::commentRowHeight("........"));
    // A code with an unknown name is measured the same way, since measuring goes by the brackets
    // and not by the table of pictures.
    EXPECT_EQ(PhotoCommentsBase::commentRowHeight("(#A)"), PhotoCommentsBase::commentRowHeight("...."));
    // Guards the equalities above: a height that ignored the text would satisfy them too.
    EXPECT_GT(
        PhotoCommentsBase::commentRowHeight(std::string(200, 'x')), PhotoCommentsBase::commentRowHeight("x"));
}

TEST_F(AlbumPhotosTest, TheCommentListLoadsItsPhotosCommentsAndReportsAFailedFirstLoad)
{
    // Starts as failing, so the very first load goes wrong and the page has no earlier comments to
    // fall back on.
    std::atomic<bool> fail{true};
    community.on("api/photo.getComments", [&](const testsupport::CommunityCall&) {
        return fail
            ? testsupport::LoopbackReply::text("<html></html>", "text/html", 500)
            : testsupport::LoopbackReply::json(Json::array({albumPhotoComment(1, "(#微笑)"), albumPhotoComment(2, "好")}));
    });
    community.on("api/photo.addComment", Json{{"result", 1}});
    // Built by name through the registry with its arguments, as other screens would open it. The
    // registry returns a general type, so the result is cast and checked.
    auto list = std::dynamic_pointer_cast<PhotoCommentListViewController>(ScreenRegistry::shared().make(
        "PhotoCommentListViewController", ScreenParams::of(PhotoCommentsArgs{"42"})));
    ASSERT_TRUE(list);
    UiDriver driver = show(list);
    settlePage(*list);
    EXPECT_EQ(driver.navigationTitle(), "评论列表");
    EXPECT_EQ(community.lastCall().field("photo_id"), "42");
    EXPECT_TRUE(driver.showsOverlayText("通讯失败"));
    // The list is null, not empty, until a load has succeeded. Code that reads it must tell the
    // two apart.
    EXPECT_FALSE(list->arrayList());
    EXPECT_EQ(list->tableView()->separatorStyle(), platform::TableViewCellSeparatorStyle::None);

    fail = false;
    driver.advance(1.5);
    // Commenting works even though the first load failed. Once the comment is accepted, the page
    // reads the list again, and that fills it for the first time.
    typeAndSend(*list, "谢谢老师");
    const auto sent = community.calls("api/photo.addComment");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("photo_id"), "42");
    settlePage(*list);
    ASSERT_TRUE(list->arrayList());
    EXPECT_EQ(list->arrayList()->size(), 2u);
    EXPECT_TRUE(driver.shows("王老师"));

    // The face of "(#微笑)" is drawn as its picture, not written as its code.
    std::vector<std::shared_ptr<GlintTextView>> faces;
    // Keeps the text views that hold drawn runs. Of the two comments just the first has an emotion
    // code, so one view is expected.
    for (const auto& view : driver.allOfType<GlintTextView>())
        if (!view->richTextRunsArray().empty())
            faces.push_back(view);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GlintTextEmojiRun>(faces[0]->richTextRunsArray()[0]));
    // The code itself must not be readable anywhere on screen, or the picture would stand beside
    // its own text.
    EXPECT_FALSE(driver.showsContaining("(#微笑)"));
    saveScreenshot("classspace-photo-comments-faces.png");
}

// Every comment row of a photo draws its text whole within itself at the
// longest the service takes (140 characters).
TEST_F(AlbumPhotosTest, EveryCommentRowDrawsItsLongestTextWithinItself)
{
    // The texts break lines in different ways: Chinese without spaces, English words, codes alone,
    // text mixed with codes, and a line break after each character, which makes the most lines for
    // its length.
    const std::vector<std::string> texts = {atLongest("跑得真快", 140), atLongest("kites fly ", 140),
        atLongest("(#微笑)", 140), atLongest("好(#大笑)", 140), atLongest("一\n", 140)};
    Json comments = Json::array();
    // The id comes from the number already added, so it runs from 1 and follows the row order.
    for (const auto& text : texts)
        comments.push_back(albumPhotoComment(static_cast<int>(comments.size()) + 1, text));
    community.on("api/photo.getComments", comments);
    auto list = std::dynamic_pointer_cast<PhotoCommentListViewController>(ScreenRegistry::shared().make(
        "PhotoCommentListViewController", ScreenParams::of(PhotoCommentsArgs{"42"})));
    ASSERT_TRUE(list);
    UiDriver driver = show(list);
    settlePage(*list);
    auto& table = *list->tableView();
    // Asserted because the loop below uses the row number as an index into the texts.
    ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<int>(texts.size()));
    for (int row = 0; row < static_cast<int>(texts.size()); ++row) {
        SCOPED_TRACE(texts[static_cast<size_t>(row)]);
        const auto path = platform::IndexPath::forRow(row, 0);
        // Rows this tall do not fit on one screen. Each is scrolled to the top and laid out first,
        // since the table may have no cell for a row out of view.
        table.scrollToRowAtIndexPath(path, platform::TableViewScrollPosition::Top, false);
        driver.layout();
        auto cell = table.cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        auto* text = dynamic_cast<GlintTextView*>(cell->contentView()->viewWithTag(CommentRows::kTextTag));
        ASSERT_TRUE(text);
        // The text is held against the height the table gave the row, so a measurement that falls
        // short of the drawing shows up here.
        EXPECT_TRUE(drawnWithin(*text, *cell->contentView(), table.rectForRowAtIndexPath(path).height()));
    }
}

// A comment far longer than the service keeps: the row's text view is given,
// and the row measures, only what the row shows of it.
TEST(PhotoCommentRowsTest, ACommentIsDrawnAndMeasuredOnlyAsFarAsTheRowShowsIt)
{
    std::string whole;
    // Built to at least ten times the shown length, counted in UTF-16 units, the same unit as the
    // limit.
    while (platform::Utf16::length(whole) < 10 * CommentRows::kMaxShownLength)
        whole += "谢谢老师(#微笑) thanks ";
    platform::TableView table(platform::Rect(0, 0, 320, 480));
    auto cell = CommentRows::cell(table, CommentRows::Layout{});
    CommentRows::fill(*cell, {"王老师", "", "09-12 11:00", whole}, 320, CommentRows::Layout{});
    auto* text = dynamic_cast<GlintTextView*>(cell->contentView()->viewWithTag(CommentRows::kTextTag));
    ASSERT_TRUE(text);
    // The cut comes first and the codes are replaced in what is left, so the limit applies to the
    // text as it was sent.
    const std::string shown = CommentRows::shownText(whole);
    EXPECT_LE(platform::Utf16::length(shown), CommentRows::kMaxShownLength);
    EXPECT_EQ(text->text(), CommentRows::withEmotionPictures(shown)) << "the view holds the cut text";
    // If the whole text were measured, the row would be far higher than what it draws.
    EXPECT_EQ(CommentRows::rowHeight(whole, "...."), CommentRows::rowHeight(shown, "....")) << "measured as cut";
}

TEST(PhotoCommentRowsTest, TheTimeStartsWhereEachPagePutsItAndEndsInsideTheRow)
{
    struct Case {
        const char* page;
        CommentRows::Layout layout;
        double x;
    };
    // The photo page's time starts at the row's width less its inset: 320 - 110 = 210. The lists
    // use the default layout, which puts it at 220.
    const Case cases[]
        = {{"the photo page", CommentRows::Layout{.avatarSize = 48, .textLeft = 65, .timeInset = 110}, 210},
            {"the comment lists", CommentRows::Layout{}, 220}};
    platform::TableView table(platform::Rect(0, 0, 320, 400));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto cell = CommentRows::cell(table, c.layout);
        CommentRows::fill(*cell, {"王老师", "", "09-12 11:00", "好"}, 320, c.layout);
        auto* time = dynamic_cast<platform::Label*>(cell->contentView()->viewWithTag(CommentRows::kTimeTag));
        ASSERT_TRUE(time);
        EXPECT_EQ(time->frame().x(), c.x);
        // A time too long for the room left moves in rather than past the row's end.
        CommentRows::fill(*cell, {"王老师", "", "2026年09月12日 星期六 上午 11:00:00", "好"}, 320, c.layout);
        // The long time would run past the row if it kept its usual start. It moves left instead,
        // so that its end stays at least 10 points inside the width of 320.
        EXPECT_LE(time->frame().maxX(), 310);
    }
}

TEST(PhotoCommentRowsTest, CommunityEmotionCodesBecomeTheirPicturesTokens)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    // An unknown or empty name stays as written, and so does a code without its close. In
    // "(#(#微笑)" the first opener is left as text and the inner code is still found.
    const Case cases[] = {{"努力(#微笑)", "努力[001]"}, {"(#微笑)(#撇嘴)!", "[001][002]!"},
        {"(#没有这个)好", "(#没有这个)好"}, {"(#(#微笑)", "(#[001]"}, {"半个(#微笑", "半个(#微笑"},
        {"(#)", "(#)"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CommentRows::withEmotionPictures(c.text), c.shown) << c.text;

    // A megabyte of openers that one ")" closes at its end: no code, each opener
    // read once (the close is found once for all of them, and no bracket longer
    // than a code is copied to be looked up).
    std::string openers;
    // Two characters are added each time, so this makes 1024 * 1024 / 2 = 524288 openers.
    // Searching for the close anew from each one would take time growing with the square of that
    // number.
    while (openers.size() < 1024 * 1024)
        openers += "(#";
    EXPECT_EQ(CommentRows::withEmotionPictures(openers + ")"), openers + ")");
    // The close belongs to the last opener alone, so the code before it becomes a picture and the
    // openers in front stay as they are.
    EXPECT_EQ(CommentRows::withEmotionPictures(openers + "(#微笑)"), openers + "[001]");
    // As measured, each code one stand-in, as "\\(#.*?\\)" finds codes.
    const platform::Regex lazy("\\(#.*?\\)", platform::Regex::CaseInsensitive);
    // Measuring and drawing differ on "(#(#微笑)": the expression matches from the first opener to
    // the close and gives "....", while the pictures give "(#[001]". A line break inside the
    // brackets prevents a match, so "a(#b\n)c(#d)" has one code, the second.
    for (const char* text : {"努力(#微笑)", "(#(#微笑)", "a(#b\n)c(#d)", "(#)", "无", "(#a)(#b"})
        EXPECT_EQ(FeedInput::emotionsAs(text, "...."), lazy.replace(text, "....")) << text;
    // No close follows, so there is no code and the text comes back unchanged, again without a
    // search from each opener.
    EXPECT_EQ(FeedInput::emotionsAs(openers, "...."), openers);
}

} // namespace
