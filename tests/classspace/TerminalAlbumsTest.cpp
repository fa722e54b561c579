// The first-generation album screens against the fake terminal: the album grid
// with its pages after the last album's id and album creation, the photo grid
// handing its record to the photo page, comments sent from the photo page, the
// comment list's pages decided per screen, the album chooser and the upload
// page; and the older shell's class-space tab with its class switch.
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "classspace/AlbumCommentViewController.h"
#include "widgets/FamilySchoolCell.h"
#include "classspace/AlbumDetailViewController.h"
#include "classspace/AlbumViewController.h"
#include "classspace/ChangeAlbumViewController.h"
#include "classspace/PhotoViewController.h"
#include "platform/ui/Keyboard.h"
#include "classspace/TabClassSpaceViewController.h"
#include "classspace/TerminalAlbumLook.h"
#include "classspace/UploadPicViewController.h"
#include "community/ChangeAlbum_sqViewController.h"
#include "core/LoginerUtil.h"
#include "widgets/FlipGridViewDefaultCell.h"
#include "widgets/ShakingAlertView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/LayoutCheck.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/DropDownMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Builds an album record as the fake terminal sends it. The id is a JSON number here, while the
// tests compare ids as text ("9", "7"), because the screens store them and send them back as
// strings. With the default owner, two albums differ just in id and name, so paging by "uid" could
// not pass for paging by "aid".
Json terminalAlbum(int aid, const std::string& name, const std::string& owner = "2001")
{
    return {{"aid", aid}, {"uid", owner}, {"name", name}, {"url", "http://127.0.0.1:9/a.png"}, {"size", 2},
        {"create_time", "2026-09-01 08:00:00"}, {"description", ""}};
}

// Builds a photo record. The "aid" in it stays 5 whatever album the request names, so a test that
// cares about the album must look at the command sent and not at the reply. The comment count ends
// up in the grid cell's text as "评论数:N", which is how a cell is found again, so photos that are to
// be told apart need different counts.
Json terminalPhoto(int pid, const std::string& caption = "接力赛", int comments = 2)
{
    return {{"pid", pid}, {"aid", 5}, {"uid", "2001"}, {"caption", caption}, {"comment_count", comments},
        {"url_tiny", "http://127.0.0.1:9/t.png"}, {"url_head", "http://127.0.0.1:9/h.png"},
        {"url_large", "http://127.0.0.1:9/l.png"}, {"time", "2026-09-05 10:15:00"}, {"source", "手机"}};
}

// Builds a comment record. Its "comment_id" comes back in two places: as the "msgid" of the next
// page request and at the end of the content a report sends.
Json terminalComment(int id, const std::string& text)
{
    return {{"comment_id", id}, {"username", "王老师"}, {"text", text}, {"time", "2026-09-05 12:00:00"},
        {"source", "手机"}, {"userimage", ""}};
}

// Wraps records in the envelope the list commands share, with result 1 standing for success. An
// empty page has to be passed as Json::array(): a default Json is null, which would put a null
// instead of an empty list under "msglist".
Json terminalPage(Json list)
{
    return {{"result", 1}, {"desc", ""}, {"msglist", std::move(list)}};
}

// Fixture for screens that take their class, album and user from the stored defaults instead of
// from constructor arguments. A test steers such a screen by writing a key before the screen reads
// it, and checks a choice by reading the key afterwards.
class TerminalAlbumsTest : public ScreenTest {
protected:
    // Runs anew for each test, since the framework builds a fresh fixture every time, so a test
    // that stores another "aid" or removes "aidname" leaves these keys correct for the next.
    // "type" is not set here: tests of the class-space tab have to store it themselves before they
    // build the tab.
    TerminalAlbumsTest()
    {
        LoginerUtil::setSecret("accessToken", std::string("album-token"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("classid", "101");
        defaults.setString("classname", "一(1)班");
        defaults.setString("userName", "李小明家长");
        defaults.setString("id", "3001");
        defaults.setString("aid", "5");
        defaults.setString("aidname", "运动会");
        defaults.setString("pid", "12");
    }

    // Replies arrive through the main loop, so a test has to wait here before it looks at what a
    // reply changed. Callers assert the result: going on after a failed wait would check the state
    // from before the reply.
    static bool until(const std::function<bool()>& done) { return MainLoopWait::until(done); }

    // The grid cell showing `caption`, tapped as a person does (the grid waits for a second tap).
    bool tapCell(UiDriver& ui, const std::string& caption)
    {
        // Text and tap must both succeed, so a cell that has the caption but cannot be tapped is
        // passed over and the search goes on. False means that no such cell took the tap.
        for (const auto& cell : ui.allOfType<FlipGridViewDefaultCell>())
            if (cell->textLabel()->text() == caption && ui.tap(*cell)) {
                // Goes 0.01 past the delay, so the wait for a second tap is surely over and the
                // selection has been handled by the time the caller looks at the defaults or the
                // next screen.
                ui.advance(FlipGridView::kSelectionDelay + 0.01);
                return true;
            }
        return false;
    }
    static std::vector<std::string> names(const std::vector<AlbumInfo>& albums)
    {
        // Keeps the order of the list, so comparing the result checks the sequence of the albums
        // as well as which ones are there.
        std::vector<std::string> out;
        for (const auto& album : albums)
            out.push_back(album.name);
        return out;
    }
};

TEST_F(TerminalAlbumsTest, TheAlbumGridPagesAfterTheLastAlbumsIdAndSaysWhenNoneAreLeft)
{
    // Two albums of one owner: the cursor must still tell them apart.
    terminal.on("getalbums", terminalPage({terminalAlbum(9, "运动会"), terminalAlbum(7, "春游")}));
    auto grid = std::make_shared<AlbumViewController>();
    UiDriver ui = show(grid);
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    EXPECT_EQ(ui.navigationTitle(), "相册");
    EXPECT_EQ(terminal.lastCommand().field("clazz_id"), "101");
    // "0" is the cursor of a first page; later pages send the id of the last album held.
    EXPECT_EQ(terminal.lastCommand().field("msgid"), "0");
    ASSERT_EQ(ui.allOfType<FlipGridViewDefaultCell>().size(), 2u);

    // A reply stays in force until another is set for the same command, so it has to be replaced
    // before the request that should get the new one.
    terminal.on("getalbums", terminalPage({terminalAlbum(4, "元旦")}));
    grid->loadMoreForGrid();
    grid->loadMoreForGrid(); // a second pull while one runs is ignored
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    // The first page and one further page make 2; a second pull that was sent as well would make
    // it 3.
    EXPECT_EQ(terminal.commands("getalbums").size(), 2u);
    // The list held 9 and then 7, so the cursor is 7. The page that comes back is appended, which
    // moves the cursor to 4 for the next request.
    EXPECT_EQ(terminal.lastCommand().field("msgid"), "7");
    EXPECT_EQ(names(grid->albums()), (std::vector<std::string>{"运动会", "春游", "元旦"}));

    terminal.on("getalbums", terminalPage(Json::array()));
    grid->loadMoreForGrid();
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    EXPECT_EQ(terminal.lastCommand().field("msgid"), "4");
    EXPECT_EQ(grid->albums().size(), 3u);
    EXPECT_TRUE(ui.showsOverlayText("已没有更多数据"));

    // An empty first page empties the grid and says so.
    grid->RefreshGrid();
    // The empty reply set for the last pull answers this request too. What differs is the meaning:
    // an empty later page keeps the three albums, an empty first page clears them, and each has
    // its own message.
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    EXPECT_TRUE(grid->albums().empty());
    EXPECT_TRUE(ui.showsOverlayText("此班级暂无相册"));
}

TEST_F(TerminalAlbumsTest, ANewAlbumReloadsOnlyTheFirstPage)
{
    terminal.on("getalbums", terminalPage({terminalAlbum(9, "运动会")}));
    auto grid = std::make_shared<AlbumViewController>();
    UiDriver ui = show(grid);
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    // A second page is loaded first so that the list holds something the first page does not
    // contain. After the creation "旧相册" must be gone, which shows that the list was replaced and
    // not added to.
    terminal.on("getalbums", terminalPage({terminalAlbum(3, "旧相册")}));
    grid->loadMoreForGrid();
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    ASSERT_EQ(grid->albums().size(), 2u);

    // White on the skinned bar, as the photo grid's "新建" (a plain item's blue would sink into it).
    auto newButton = std::dynamic_pointer_cast<platform::Button>(ui.find("新建"));
    // The lookup may return some other kind of view, and the cast then gives null; the dump
    // printed with the failure shows what was on the screen instead.
    ASSERT_TRUE(newButton) << ui.dump();
    EXPECT_EQ(newButton->currentTitleColor(), platform::Color::white());

    terminal.on("addclazzalbum", Json{{"result", 1}, {"desc", "创建成功"}});
    // Set before the tap because the grid sends the reload by itself once the creation succeeds,
    // leaving the test no moment in between to change the reply.
    terminal.on("getalbums", terminalPage({terminalAlbum(10, "秋游"), terminalAlbum(9, "运动会")}));
    ASSERT_TRUE(ui.tap("新建"));
    // The prompt's entry is reached through passwordField(), although here it takes the album's
    // name.
    ASSERT_TRUE(grid->prompt() && grid->prompt()->passwordField());
    grid->prompt()->passwordField()->setText("秋游");
    ASSERT_TRUE(ui.tap("确定"));
    // First page, second page and reload make 3 requests. Waiting for the grid to be idle would
    // not be enough, since that can also be true before the reload has started.
    ASSERT_TRUE(until([&] { return terminal.commands("getalbums").size() == 3 && !grid->isBusy(); }));
    EXPECT_EQ(terminal.commands("addclazzalbum").at(0).field("album_name"), "秋游");
    EXPECT_EQ(terminal.lastCommand().field("msgid"), "0");
    EXPECT_EQ(names(grid->albums()), (std::vector<std::string>{"秋游", "运动会"}));

    // Refused: the reason, then the prompt again holding the name.
    terminal.on("addclazzalbum", Json{{"result", 0}, {"desc", "相册名称过长,最多30字"}});
    ASSERT_TRUE(ui.tap("新建"));
    grid->prompt()->passwordField()->setText("秋游");
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(until([&] { return ui.topAlert() != nullptr; }));
    EXPECT_EQ(ui.topAlert()->title(), "新增相册失败");
    EXPECT_EQ(ui.topAlert()->message(), "相册名称过长,最多30字");
    // The prompt returns only after this alert is answered, so the alert has to be dismissed
    // before the field is checked.
    ui.answerAlert("确定");
    // Asked from the grid again instead of kept from before the refusal, so the checks apply to
    // the prompt that is showing now.
    ASSERT_TRUE(grid->prompt() && grid->prompt()->passwordField());
    EXPECT_TRUE(ui.isOnScreen(*grid->prompt()->passwordField()));
    EXPECT_EQ(grid->prompt()->passwordField()->text(), "秋游");
}

TEST_F(TerminalAlbumsTest, OpeningAnAlbumAndAPhotoHandsOnTheChosenRecords)
{
    terminal.on("getalbums", terminalPage({terminalAlbum(9, "运动会")}));
    terminal.on("getalbumsdetail", terminalPage({terminalPhoto(31, "  接力赛\n", 2), terminalPhoto(30, "<null>", 0)}));
    auto grid = std::make_shared<AlbumViewController>();
    UiDriver ui = show(grid);
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    // The album travels through the defaults: the tap stores its id and name, and the photo grid
    // reads them for its request and title. The fixture stored "5", so finding "9" below shows
    // that the tap wrote it.
    ASSERT_TRUE(tapCell(ui, "运动会"));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("aid"), "9");
    EXPECT_EQ(defaults.stringForKey("aidname"), "运动会");
    ui.finishAnimations();
    // Gives null if another kind of screen is on top, hence the assertion before it is used. The
    // transition is finished first so that the top screen is the new one.
    auto photos = ui.topScreenAs<AlbumDetailViewController>();
    ASSERT_TRUE(photos);
    ASSERT_TRUE(until([&] { return !photos->isBusy(); }));
    // The title is the menu's button.
    EXPECT_EQ(photos->title(), "运动会");
    EXPECT_TRUE(ui.shows("运动会"));
    EXPECT_EQ(terminal.lastCommand().field("aid"), "9");
    EXPECT_EQ(terminal.lastCommand().field("pids"), "");
    EXPECT_TRUE(ui.shows("评论数:2"));
    saveScreenshot("classspace-terminal-photos.png");

    // Picks the second photo by its count of 0; the first has 2, so the text fits just one cell.
    ASSERT_TRUE(tapCell(ui, "评论数:0"));
    EXPECT_EQ(defaults.stringForKey("pid"), "30");
    ui.finishAnimations();
    auto page = ui.topScreenAs<PhotoViewController>();
    ASSERT_TRUE(page);
    // The photo page gets the whole record and not just the stored id, so its labels can be
    // checked without waiting for another reply. The numeric id 30 has become text on the way.
    EXPECT_EQ(page->entity().pid, "30");
    // A caption reading "<null>" is not shown; the other one trimmed.
    EXPECT_EQ(page->captionLabel()->text(), "");
    EXPECT_TRUE(ui.shows("来源:手机"));
    EXPECT_TRUE(ui.shows("评论数:0"));
    saveScreenshot("classspace-terminal-photo.png");
}

TEST_F(TerminalAlbumsTest, APhotoGridPagesAfterItsLastPhotoAndSaysWhenTheAlbumIsEmpty)
{
    terminal.on("getalbumsdetail", terminalPage(Json::array()));
    auto photos = std::make_shared<AlbumDetailViewController>();
    UiDriver ui = show(photos);
    // An empty album is announced twice, by a toast that passes and by a notice that stays in the
    // grid. The checks need the clock moved between them to tell the two apart.
    ASSERT_TRUE(until([&] { return !photos->isBusy(); }));
    EXPECT_TRUE(ui.showsOverlayText("此相册无照片"));
    // Once the toast has gone, the empty grid still says why it is empty.
    ui.advance(5);
    EXPECT_TRUE(ui.showing("此相册无照片"));
    saveScreenshot("classspace-terminal-empty.png");
    terminal.on("getalbumsdetail", terminalPage({terminalPhoto(31), terminalPhoto(30)}));
    photos->RefreshGrid();
    ASSERT_TRUE(until([&] { return !photos->isBusy(); }));
    ui.layout();
    EXPECT_TRUE(ui.notShowing("此相册无照片")) << "the notice goes with the photos";
    // "aid" is read for every request.
    platform::UserDefaults::standard().setString("aid", "6");
    photos->loadMoreForGrid();
    ASSERT_TRUE(until([&] { return !photos->isBusy(); }));
    // The cursor is the id of the last photo held, 30, even though the stored album has changed
    // since those photos were loaded.
    EXPECT_EQ(terminal.lastCommand().field("msgid"), "30");
    EXPECT_EQ(terminal.lastCommand().field("aid"), "6");
    // The same two photos are sent for both requests and the second page is appended as it comes:
    // 2 + 2 = 4. Photos with an id already in the list are not filtered out.
    EXPECT_EQ(photos->photos().size(), 4u);
}

TEST_F(TerminalAlbumsTest, ThePhotoGridsMenuGoesWithTheScreenWhenTheBackButtonLeavesIt)
{
    terminal.on("getalbumsdetail", terminalPage({terminalPhoto(31)}));
    auto root = std::make_shared<platform::ViewController>();
    UiDriver ui = show(root);
    auto photos = std::make_shared<AlbumDetailViewController>();
    // The photo grid is the root of its own stack here, so its back button has to dismiss that
    // stack and uncover the root screen instead of popping within it.
    root->presentViewController(std::make_shared<platform::NavigationController>(photos), false);
    ASSERT_TRUE(until([&] { return !photos->isBusy(); }));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tapId("photo-menu"));
    ui.finishAnimations();
    ASSERT_TRUE(photos->menu() && photos->menu()->isShown());
    // The back button is a custom view inside the bar item, so it is tapped as a view. The tap has
    // to reach the bar although the menu is open.
    const auto back = photos->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    ASSERT_TRUE(ui.tap(*back->customView())) << "the bar stays live while the menu is open";
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), root);
    // The test still holds the photo grid after it has left the screen, which is why its menu can
    // be asked here.
    EXPECT_FALSE(photos->menu()->isShown());
    EXPECT_FALSE(ui.findById("popupDimming")) << "nothing of the menu stays over the screen below";
}

TEST_F(TerminalAlbumsTest, ThePhotoGridsMenuReadsTheFirstPageAgainOrOffersAPhoto)
{
    terminal.on("getalbumsdetail", terminalPage({terminalPhoto(31), terminalPhoto(30)}));
    auto photos = std::make_shared<AlbumDetailViewController>();
    UiDriver ui = show(photos);
    ASSERT_TRUE(until([&] { return !photos->isBusy(); }));
    // Loads a second page so that the grid holds four photos and its cursor stands at 30. The
    // refresh further down then has something to undo: the cursor must return to 0 and the old
    // photos must go.
    photos->loadMoreForGrid();
    ASSERT_TRUE(until([&] { return !photos->isBusy(); }));
    ASSERT_EQ(terminal.lastCommand().field("msgid"), "30");

    // The title opens the menu and closes it again.
    ASSERT_TRUE(ui.tapId("photo-menu"));
    ui.finishAnimations();
    ASSERT_TRUE(photos->menu() && photos->menu()->isShown());
    EXPECT_TRUE(ui.shows("刷新页面"));
    EXPECT_TRUE(ui.shows("发照片"));
    saveScreenshot("classspace-terminal-photo-menu.png");
    // Called while the menu is open, this closes it; the same call opens it when it is closed.
    photos->showMenu();
    ui.finishAnimations();
    EXPECT_FALSE(photos->menu()->isShown());

    // "刷新页面" reads the first page again and replaces the photos.
    terminal.on("getalbumsdetail", terminalPage({terminalPhoto(32), terminalPhoto(31), terminalPhoto(30)}));
    // Two requests have gone out by now, so the wait below looks for the third. Being idle alone
    // could be seen before the refresh has sent anything.
    const size_t before = terminal.commands("getalbumsdetail").size();
    ASSERT_TRUE(ui.tapId("photo-menu"));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("刷新页面"));
    ui.finishAnimations();
    EXPECT_FALSE(photos->menu()->isShown());
    ASSERT_TRUE(until([&] {
        return terminal.commands("getalbumsdetail").size() == before + 1 && !photos->isBusy();
    })) << "waited for one more photo page";
    EXPECT_EQ(terminal.lastCommand().field("msgid"), "0");
    // Three photos from the new first page; had they been appended to the four already held there
    // would be seven.
    EXPECT_EQ(photos->photos().size(), 3u);

    // "发照片" offers the camera and the library as "新建" does.
    ASSERT_TRUE(ui.tapId("photo-menu"));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("发照片"));
    ui.finishAnimations();
    ASSERT_EQ(ui.actionSheets().size(), 1u);
    EXPECT_EQ(ui.actionSheets()[0]->title(), "上传图片");
    EXPECT_EQ(ui.actionSheets()[0]->buttonTitles(), (std::vector<std::string>{"拍照", "从相册上传", "取消"}));
    // Cancelling leaves the photo grid on top, so no picker or upload page has been opened.
    EXPECT_TRUE(ui.answerActionSheet("取消"));
    EXPECT_EQ(ui.topScreenAs<AlbumDetailViewController>(), photos);
}

TEST_F(TerminalAlbumsTest, ThePhotoPageSendsItsCommentAndEndsTheOverlay)
{
    // The record is filled by hand, without a terminal reply. Its count is text, and the page
    // still has to add to it after a successful comment.
    AlbumDetailInfo photo;
    photo.pid = "31";
    photo.caption = " 接力赛 ";
    photo.comment_count = "2";
    photo.source = "手机";
    auto page = std::make_shared<PhotoViewController>();
    page->setEntity(photo);
    UiDriver ui = show(page);
    EXPECT_EQ(page->captionLabel()->text(), "图片描述:接力赛");

    // The send button rides on the entry's keyboard; a tap on the page puts both away.
    EXPECT_FALSE(ui.find("发表评论"));
    // The send button exists on screen only while the entry has the keyboard, so each attempt
    // below starts by tapping the entry and letting the animation end.
    ASSERT_TRUE(ui.tap(*page->commentField()));
    ui.finishAnimations();
    ASSERT_TRUE(page->commentField()->isFirstResponder());
    ASSERT_TRUE(page->commentField()->inputAccessoryView());
    EXPECT_EQ(page->commentField()->inputAccessoryView()->frame().size, platform::Size(320, 30));
    // The page rose past the window's top and says so: a walk's shot of it passes.
    EXPECT_LT(page->view()->transform().ty, 0);
    // The check may list findings that are acceptable for a page that has been moved up; just
    // those that count as failures in any state fail the test.
    for (const std::string& finding : platform::LayoutCheck::check(ui.window()))
        EXPECT_FALSE(platform::LayoutCheck::alwaysFails(finding)) << finding;
    saveScreenshot("classspace-terminal-photo-risen.png");
    ui.tapAt(platform::Point(4, 130)); // the margin beside the picture
    EXPECT_FALSE(page->commentField()->isFirstResponder());
    EXPECT_FALSE(ui.find("发表评论"));

    // Spaces only: refused, nothing sent.
    page->commentField()->setText("   ");
    ASSERT_TRUE(ui.tap(*page->commentField()));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("发表评论"));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "内容不能为空。");
    ASSERT_TRUE(ui.answerAlert("确定"));
    EXPECT_EQ(terminal.commands("addalbumcomment").size(), 0u);

    // Not delivered: the text stays for another try.
    terminal.on("addalbumcomment", [](const auto&) {
        testsupport::LoopbackReply reply;
        reply.status = 500;
        return reply;
    });
    page->commentField()->setText(" 加油 ");
    ASSERT_TRUE(ui.tap(*page->commentField()));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("发表评论"));
    // Checked right after the tap, before the main loop has had a chance to deliver the reply that
    // ends the overlay.
    EXPECT_TRUE(ui.showsOverlayText("正在发送..."));
    ASSERT_TRUE(until([&] { return !page->isSending(); }));
    ui.finishAnimations();
    EXPECT_EQ(page->commentField()->text(), " 加油 ");
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    EXPECT_FALSE(ui.showsOverlayText("正在发送..."));
    ui.advance(2); // the toast goes

    terminal.on("addalbumcomment", Json{{"result", 1}, {"desc", "评论成功"}});
    // The text is not typed again: what is sent now is what the failed attempt left in the entry.
    ASSERT_TRUE(ui.tap(*page->commentField()));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("发表评论"));
    ASSERT_TRUE(until([&] { return !page->isSending(); }));
    ui.finishAnimations();
    const auto sent = terminal.lastCommand();
    EXPECT_EQ(sent.field("photo_id"), "31");
    // Trimming serves the emptiness check alone; the content goes out with its spaces as typed.
    EXPECT_EQ(sent.field("content"), " 加油 ");
    EXPECT_EQ(page->commentField()->text(), "");
    // The reply carries no count, so the page works it out itself: 2 + 1 = 3. The refused and the
    // undelivered attempts added nothing.
    EXPECT_EQ(page->countLabel()->text(), "评论数:3");
    EXPECT_FALSE(ui.showsOverlayText("正在发送..."));
}

TEST_F(TerminalAlbumsTest, EachCommentListDecidesItsOwnPages)
{
    // The ids rise here, 4 and then 6, whereas the album and photo lists in this file fall. The
    // cursor has to follow the position in the list and not the smallest id.
    terminal.on("getalbumcomment", terminalPage({terminalComment(4, "跳得真远"), terminalComment(6, "加油")}));
    auto first = std::make_shared<AlbumCommentViewController>();
    UiDriver ui = show(first);
    ASSERT_TRUE(until([&] { return !first->isBusy(); }));
    EXPECT_EQ(terminal.lastCommand().field("aid"), "5");
    EXPECT_EQ(terminal.lastCommand().field("photo_id"), "12");
    ASSERT_EQ(first->comments().size(), 2u);
    // The last row loads the page after the last comment.
    terminal.on("getalbumcomment", terminalPage(Json::array()));
    ASSERT_TRUE(ui.tap("点击加载更多"));
    ASSERT_TRUE(until([&] { return !first->isBusy(); }));
    EXPECT_EQ(terminal.lastCommand().field("msgid"), "6");
    EXPECT_TRUE(ui.showsOverlayText("已没有更多数据"));
    EXPECT_EQ(first->comments().size(), 2u);

    // Another list, opened after the first loaded more, starts with its first page
    // replacing its empty list and no message.
    ui.advance(2);
    terminal.on("getalbumcomment", terminalPage(Json::array()));
    // The first list is still alive while this one loads, so any paging state shared between the
    // two would show up here as a "已没有更多数据" for a first page.
    auto second = std::make_shared<AlbumCommentViewController>();
    UiDriver other = show(second);
    ASSERT_TRUE(until([&] { return !second->isBusy(); }));
    EXPECT_FALSE(other.showsOverlayText("已没有更多数据"));
    // The one row is "点击加载更多" itself; the list has no comments.
    EXPECT_EQ(second->tableView()->numberOfRowsInSection(0), 1);
    // Without a comment the last row sends nothing.
    const size_t asked = terminal.commands("getalbumcomment").size();
    ASSERT_TRUE(other.tap("点击加载更多"));
    // Lets queued work run before counting, so a request that was merely delayed would still be
    // noticed.
    other.runPending();
    EXPECT_EQ(terminal.commands("getalbumcomment").size(), asked);
}

TEST_F(TerminalAlbumsTest, EachCommentIsAFamilySchoolCellThatReportsItself)
{
    terminal.on("getalbumcomment", terminalPage({terminalComment(4, "跳得真远")}));
    terminal.on("feedback", Json{{"result", 1}});
    auto list = std::make_shared<AlbumCommentViewController>();
    UiDriver ui = show(list);
    ASSERT_TRUE(until([&] { return !list->isBusy(); }));
    ui.layout();
    EXPECT_TRUE(ui.showing("王老师"));
    EXPECT_TRUE(ui.showing("跳得真远"));
    EXPECT_TRUE(ui.showing("2026-09-05 12:00:00"));
    auto bodies = ui.allOfType<FamilySchoolCell>();
    ASSERT_EQ(bodies.size(), 1u);
    // The row is 10 higher than the cell's content. The height is worked out apart from the
    // laid-out cell, so a change to one has to be matched in the other or comments are cut off or
    // overlap.
    EXPECT_DOUBLE_EQ(list->heightForRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(0, 0)),
        bodies[0]->frame().height() + 10);
    ASSERT_TRUE(ui.tap(*bodies[0]->reportBtn()));
    // Waits for the report to arrive and for the cell to finish with the reply, since the message
    // checked below follows the reply and not the request.
    ASSERT_TRUE(until([&] { return terminal.commands("feedback").size() == 1 && !bodies[0]->isReporting(); }));
    EXPECT_EQ(terminal.lastCommand().field("content"), "photoComment:4");
    ui.runPending();
    EXPECT_TRUE(ui.showsOverlayText("举报成功"));
}

TEST_F(TerminalAlbumsTest, TheChooserStoresTheChosenAlbumAndBackChangesNothing)
{
    terminal.on("getalbums", terminalPage({terminalAlbum(9, "运动会"), terminalAlbum(7, "春游")}));
    auto upload = std::make_shared<UploadPicViewController>();
    // A 4 by 4 picture with four bytes a pixel needs 4 * 4 * 4 = 64 bytes.
    upload->showImg(platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 200)));
    UiDriver ui = show(upload);
    EXPECT_EQ(upload->albumName()->text(), "运动会");
    ASSERT_TRUE(ui.tap("选择相册"));
    ui.finishAnimations();
    auto chooser = ui.topScreenAs<ChangeAlbumViewController>();
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(until([&] { return !chooser->isBusy(); }));
    EXPECT_EQ(ui.navigationTitle(), "一(1)班相册");
    // Leaves without choosing. The fixture's "5" must still be stored, so opening the chooser and
    // loading its albums may not write the key.
    ASSERT_TRUE(ui.tap("返回"));
    ui.finishAnimations();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("aid"), "5");

    ASSERT_TRUE(ui.tap("选择相册"));
    ui.finishAnimations();
    chooser = ui.topScreenAs<ChangeAlbumViewController>();
    // The chooser is a new screen with its own request. The null check sits inside the condition,
    // so a missing screen fails the wait instead of being dereferenced.
    ASSERT_TRUE(until([&] { return chooser && !chooser->isBusy(); }));
    ASSERT_TRUE(tapCell(ui, "春游"));
    ui.finishAnimations();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("aid"), "7");
    EXPECT_EQ(ui.topScreenAs<UploadPicViewController>(), upload);
    // The page is the same object as before, so the new name means that it read the stored album
    // again on coming back.
    EXPECT_EQ(upload->albumName()->text(), "春游");
    EXPECT_EQ(upload->albumName()->textColor(), platform::Color::white());
    saveScreenshot("classspace-terminal-upload.png");
}

// The buttons on the skin's blue bar read in white, as its title does: the
// upload page's "取消" and "上传", each chooser's "返回" and its refresh button
// were the platform's blue on the blue bar.
TEST_F(TerminalAlbumsTest, TheButtonsOnTheSkinsBarAreWhiteAsItsTitle)
{
    terminal.on("getalbums", terminalPage({terminalAlbum(9, "运动会")}));
    // The table holds functions and not finished screens, so that a page is built in the pass that
    // shows it. "titles" lists the button texts expected on the bar, in the order the driver finds
    // them.
    const struct {
        const char* name;
        std::function<platform::ViewController::Ptr()> make;
        std::vector<std::string> titles;
    } pages[] = {
        {"upload page", [] { return std::make_shared<UploadPicViewController>(); }, {"取消", "上传"}},
        {"album chooser", [] { return std::make_shared<ChangeAlbumViewController>(); }, {"返回"}},
        {"community album chooser", [] { return std::make_shared<ChangeAlbum_sqViewController>(); }, {"返回"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        UiDriver ui = show(page.make());
        ui.finishAnimations();
        auto& bar = *navigation->navigationBar();
        std::vector<std::string> titled;
        int buttons = 0;
        for (const auto& button : ui.allOfType<platform::Button>()) {
            // The driver returns the buttons of the whole screen; those in the page's content have
            // their own colours and are left out.
            if (!button->isDescendantOf(&bar))
                continue;
            ++buttons;
            if (!button->currentTitle().empty()) {
                titled.push_back(button->currentTitle());
                // As drawn: the title's label.
                EXPECT_EQ(button->titleLabel()->textColor(), platform::Color::white()) << button->currentTitle();
            }
            // Checked for buttons with and without a title, because a picture drawn in the tint
            // has no title colour to look at.
            EXPECT_EQ(button->tintColor(), platform::Color::white()) << "a picture button drawn in the tint";
        }
        // Comparing the full list catches a missing title as well as an unexpected one. Buttons
        // without a title are left out of it and may raise the count checked next.
        EXPECT_EQ(titled, page.titles);
        EXPECT_GE(buttons, static_cast<int>(page.titles.size()));
        EXPECT_EQ(bar.titleTextAttributes().color, std::optional<platform::Color>(platform::Color::white()));
    }
    saveScreenshot("classspace-skin-bar-buttons.png");
}

TEST_F(TerminalAlbumsTest, AnEmptyChooserIsAPlainEmptyGridAndBothAlbumGridsTellTheConsoleTheyListen)
{
    std::string log;
    platform::Log::setCapture(&log);
    terminal.on("getalbums", terminalPage(Json::array()));
    auto chooser = std::make_shared<ChangeAlbumViewController>();
    UiDriver ui = show(chooser);
    ASSERT_TRUE(until([&] { return !chooser->isBusy(); }));
    ui.runPending();
    EXPECT_TRUE(ui.overlayTexts().empty());
    EXPECT_FALSE(ui.shows("暂无数据"));
    // The complete list of texts is compared, so a notice of any wording would fail here, not just
    // the one ruled out above.
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"一(1)班相册", "返回"}))
        << "nothing but the bar";

    auto grid = std::make_shared<AlbumViewController>();
    ui = show(grid);
    ASSERT_TRUE(until([&] { return !grid->isBusy(); }));
    EXPECT_TRUE(ui.shows("此班级暂无相册")) << "the album grid keeps its notice";
    platform::Log::setCapture(nullptr);
    size_t lines = 0;
    // Counts the occurrences by starting each search one character after the last hit. The two
    // expected are one for the chooser and one for the album grid, both shown while the log was
    // captured.
    for (size_t at = log.find("Sending notification"); at != std::string::npos;
         at = log.find("Sending notification", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
}

TEST_F(TerminalAlbumsTest, TheUploadPageSendsToTheStoredAlbumOrRefusesWithoutOne)
{
    // Removes the name but leaves the id "5" stored, so the refusal below depends on the name: an
    // id alone does not count as a chosen album.
    platform::UserDefaults::standard().removeObjectForKey("aidname");
    auto upload = std::make_shared<UploadPicViewController>();
    upload->showImg(platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 200)));
    UiDriver ui = show(upload);
    EXPECT_EQ(upload->albumName()->text(), "未选择上传相册");
    EXPECT_EQ(upload->albumName()->textColor(), platform::Color::redColor());
    ASSERT_TRUE(ui.tap("上传"));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "请选择相册，上传相册不能为空。");
    ASSERT_TRUE(ui.answerAlert("确定"));
    EXPECT_EQ(terminal.commands("send_photo").size(), 0u);

    platform::UserDefaults::standard().setString("aidname", "运动会");
    // Called by hand because no screen change takes place here; this is the step in which the page
    // reads the stored album name again.
    upload->viewWillAppear(false);
    terminal.on("send_photo", Json{{"result", 0}, {"desc", "相册已满"}});
    ASSERT_TRUE(ui.tap("上传"));
    ASSERT_TRUE(until([&] { return !upload->isUploading(); }));
    EXPECT_EQ(ui.topAlert()->title(), "上传图片");
    EXPECT_EQ(ui.topAlert()->message(), "相册已满");
    ASSERT_TRUE(ui.answerAlert("确定"));
    EXPECT_EQ(terminal.lastCommand().field("aid"), "5");
    // A photo may go up without a caption: the field is sent empty, and just the missing album is
    // refused.
    EXPECT_EQ(terminal.lastCommand().field("caption"), "");
    EXPECT_EQ(terminal.lastCommand().field("username"), "李小明家长");
}

TEST_F(TerminalAlbumsTest, EachScreensBackButtonTakesAwayTheStackItIsTheRootOf)
{
    // The screens that load on opening need an answer, and an empty page is enough since this test
    // is about leaving them.
    terminal.on("getalbums", terminalPage(Json::array()));
    terminal.on("getalbumsdetail", terminalPage(Json::array()));
    terminal.on("getalbumcomment", terminalPage(Json::array()));
    const std::vector<std::pair<std::string, std::function<platform::ViewController::Ptr()>>> screens{
        {"album grid", [] { return std::make_shared<AlbumViewController>(); }},
        {"photo grid", [] { return std::make_shared<AlbumDetailViewController>(); }},
        {"photo page", [] { return std::make_shared<PhotoViewController>(); }},
        {"photo comments", [] { return std::make_shared<AlbumCommentViewController>(); }},
    };
    auto host = std::make_shared<platform::ViewController>();
    UiDriver ui = show(host);
    for (const auto& [name, make] : screens) {
        SCOPED_TRACE(name);
        TerminalAlbumLook::present(*host, make(), false);
        ui.finishAnimations();
        // Without this check a screen that failed to appear would make the final wait succeed at
        // once, as the host would be on top all along.
        ASSERT_NE(ui.topScreen(), host);
        ASSERT_TRUE(ui.tapId("back"));
        ui.finishAnimations();
        ASSERT_TRUE(until([&] { return ui.topScreen() == host; }));
        ui.runPending(); // a page reply still on its way finds the screen gone
    }
}

TEST_F(TerminalAlbumsTest, TheUploadPagesKeyboardGoesAtATapOnThePageOrAtReturnKeepingTheCaption)
{
    auto upload = std::make_shared<UploadPicViewController>();
    upload->showImg(platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 200)));
    UiDriver ui = show(upload);
    auto& keyboard = platform::Keyboard::sharedKeyboard();

    ASSERT_TRUE(ui.tap(*upload->picDesc()));
    ui.finishAnimations();
    ASSERT_TRUE(upload->picDesc()->isFirstResponder());
    keyboard.type("跳远");
    // The caption stays in sight above its keyboard.
    const platform::Rect caption = upload->picDesc()->convertRectToView(upload->picDesc()->bounds(), nullptr);
    // The first rectangle is in window coordinates, since it was converted to no particular view.
    // It must end at or above the keyboard's top edge, which is the window's height less the
    // keyboard's.
    EXPECT_LE(caption.maxY(), ui.window().bounds().height() - keyboard.frame().height());
    saveScreenshot("classspace-terminal-upload-caption.png");
    ui.tapAt(platform::Point(160, 200)); // on the picture, which takes no touch of its own
    ui.finishAnimations();
    EXPECT_FALSE(upload->picDesc()->isFirstResponder());
    EXPECT_FALSE(keyboard.isVisible());

    ASSERT_TRUE(ui.tap(*upload->picDesc()));
    ui.finishAnimations();
    keyboard.type("比赛");
    // Return ends the editing and adds nothing to the text: the second entry continues the first,
    // giving "跳远" followed by "比赛" without a line break.
    ASSERT_TRUE(keyboard.pressReturn());
    ui.finishAnimations();
    EXPECT_FALSE(upload->picDesc()->isFirstResponder());
    EXPECT_EQ(upload->picDesc()->text(), "跳远比赛");
}

TEST_F(TerminalAlbumsTest, TheClassTabShowsTheTeachersEntriesOnlyToTeachers)
{
    // "1" is a teacher and "3" a parent. The loop variable is a string and not a character
    // pointer, so the comparisons with "1" below compare the text.
    for (const std::string type : {"1", "3"}) {
        SCOPED_TRACE(type);
        platform::UserDefaults::standard().setString("type", type);
        auto tab = std::make_shared<TabClassSpaceViewController>();
        UiDriver ui = showRoot(tab);
        for (const char* title : {"通讯录", "拨号"}) {
            // The two buttons exist for parents as well and are merely kept off the screen, so
            // code that looks them up gets a button for either type.
            ASSERT_TRUE(tab->boardButton(title));
            EXPECT_EQ(ui.isOnScreen(*tab->boardButton(title)), type == "1") << title;
            EXPECT_EQ(ui.shows(title), type == "1") << title;
        }
        EXPECT_TRUE(ui.isOnScreen(*tab->boardButton("相册")));
        EXPECT_EQ(tab->className()->text(), "一(1)班");
        // The header's texts read below the status bar.
        EXPECT_GE(ui.visibleRect(*tab->className()).y(), 20);
        EXPECT_GE(ui.visibleRect(*ui.find("李小明家长")).y(), 20);
        // Every entry's picture shows on the white board: it has opaque pixels that are not near white.
        for (const auto& button : tab->board()) {
            const auto picture = button->imageForState(platform::ControlState::Normal);
            ASSERT_TRUE(picture);
            const auto& rgba = picture->rgba();
            size_t coloured = 0;
            // Steps through the pixels four bytes at a time; the bound on i + 3 keeps the last
            // read inside the data. A pixel counts if it is more than half opaque and its darkest
            // channel is below 200, so (255, 255, 0) counts and (230, 230, 230) does not.
            for (size_t i = 0; i + 3 < rgba.size(); i += 4)
                if (rgba[i + 3] > 128 && std::min({rgba[i], rgba[i + 1], rgba[i + 2]}) < 200)
                    ++coloured;
            // More than a tenth of the pixels must count. For a 40 by 40 picture the data is 6400
            // bytes, or 1600 pixels, so at least 161 are needed. Multiplying the count by ten
            // avoids the rounding of a division.
            EXPECT_GT(coloured * 10, rgba.size() / 4)
                << button->accessibilityLabel() << " " << picture->name();
        }
        saveScreenshot("classspace-older-tab-" + type + ".png");
    }
}

TEST_F(TerminalAlbumsTest, TheClassTabsButtonsPostTheirCodes)
{
    // A teacher's type, because "通讯录" and "拨号" are off the screen for others and could not be
    // tapped.
    platform::UserDefaults::standard().setString("type", "1");
    // Declared before the observer's token and so destroyed after it; the observer writes into
    // this list by reference.
    std::vector<std::string> codes;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        TabClassSpaceViewController::kShowPageNotification,
        [&](const platform::Notification& note) { codes.push_back(note.objectText()); });
    auto tab = std::make_shared<TabClassSpaceViewController>();
    UiDriver ui = showRoot(tab);
    for (const char* title : {"发帖", "讨论区", "说说", "传图", "相册", "网盘", "小记者站", "聊天", "通讯录", "拨号"})
        ASSERT_TRUE(ui.tap(*tab->boardButton(title))) << title;
    // Pairs with the titles by position, for instance "传图", the fourth, with "15". Adding or
    // moving a title above means doing the same here.
    EXPECT_EQ(codes, (std::vector<std::string>{"11", "12", "21", "15", "16", "3", "7", "22", "20", "23"}));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("o_id"), "");
}

TEST_F(TerminalAlbumsTest, TheClassSwitchStoresTheKeysOfTeachersAndParents)
{
    auto& defaults = platform::UserDefaults::standard();
    // A teacher: the groups of the contact query; "id" stays.
    defaults.setString("type", "1");
    terminal.on("getgroupinfo",
        Json{{"result", 1}, {"desc", ""},
            {"groupList", Json::array({Json{{"group_id", "101"}, {"group_name", "一(1)班"}},
                              Json{{"group_id", "102"}, {"group_name", "二(2)班"}}})}});
    auto tab = std::make_shared<TabClassSpaceViewController>();
    UiDriver ui = showRoot(tab);
    ASSERT_TRUE(ui.tap(*tab->changeClassButton()));
    ASSERT_TRUE(until([&] { return !tab->classSwitch()->isBusy(); }));
    // The teacher's list is fetched from the terminal, so this half of the test has to wait for a
    // reply before it can choose.
    EXPECT_EQ(terminal.lastCommand().field("grouptype"), "1");
    // Opening the list turns the count to 1 and choosing a class turns it to 2, so an even count
    // means that the list is closed again.
    EXPECT_EQ(tab->classSwitch()->rotationCount(), 1);
    ASSERT_TRUE(ui.tap("二(2)班"));
    EXPECT_EQ(tab->classSwitch()->rotationCount(), 2);
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
    // The class id is kept under two keys, and a switch has to write both or their readers would
    // disagree about the current class.
    EXPECT_EQ(defaults.stringForKey("CLASS_ID"), "102");
    EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
    EXPECT_EQ(defaults.stringForKey("id"), "3001");
    EXPECT_EQ(tab->className()->text(), "二(2)班");

    // A parent: the stored children's classes, and the chosen child's parent id.
    defaults.setString("type", "3");
    // The outer key "a" merely names the entry; the class and the parent id are taken from the
    // fields inside it.
    LoginerUtil::setChildrensClasses(Json{
        {"a", {{"child_parentId", "3003"}, {"children_CLASS_ID", "101"}, {"children_className", "一(1)班"}}}});
    defaults.setObject("parentclassid", Json::array({"101"}));
    // The tab is the one built while the type was "1", so following the parent's path now shows
    // that the type is read at the tap and not kept from construction.
    ASSERT_TRUE(ui.tap(*tab->changeClassButton()));
    // No wait is needed: a parent's classes are already stored, and the popup opens without asking
    // the terminal.
    ASSERT_TRUE(tab->classSwitch()->popup()->isShown());
    ASSERT_TRUE(ui.tap("一(1)班"));
    EXPECT_EQ(defaults.stringForKey("classid"), "101");
    EXPECT_EQ(defaults.stringForKey("CLASS_ID"), "101");
    // Unlike a teacher's, a parent's switch also changes "id", from 3001 to the 3003 stored with
    // the chosen child.
    EXPECT_EQ(defaults.stringForKey("id"), "3003");
    EXPECT_EQ(tab->classSwitch()->rotationCount(), 4);
}

} // namespace
