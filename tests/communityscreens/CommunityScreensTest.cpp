// The older community screens against the fake service terminal, driven as a
// person would: the album grid and the photo grid with their pages, the photo
// page's comment field, the comment list's pages, the upload page's album and
// caption, and the community tab's entries and class switch.
#include "community/AlbumComment_sqViewController.h"
#include "community/AlbumDetail_sqViewController.h"
#include "community/Album_sqViewController.h"
#include "community/ChangeAlbum_sqViewController.h"
#include "community/CommunityPhotoPicker.h"
#include "community/Photo_sqViewController.h"
#include "community/TabSQViewController.h"
#include "community/UploadPic_sqViewController.h"
#include "community/UploadProfileImage_sqViewController.h"

#include "clients/community/AlbumInfo_sq.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "screenkit/Skin.h"
#include "support/HostileReplies.h"
#include "support/LayoutHolds.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"

#include <cmath>
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PhotoGalleryViewController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"

using namespace hs;
using platform::Json;

namespace {

// Builds a getalbumsdetail reply with the photos first to last, both included, so albumPhotos(1,
// 15) holds 15. The ids are text, as the screens' models compare them, and a range with first
// above last gives an empty array, not null.
Json albumPhotos(int first, int last)
{
    Json list = Json::array();
    for (int pid = first; pid <= last; ++pid)
        list.push_back({{"pid", std::to_string(pid)}, {"comment_count", "1"}, {"url_tiny", ""},
            {"caption", "照片" + std::to_string(pid)}});
    return {{"result", 1}, {"msglist", list}};
}

// A case sets the terminal's replies before it shows a screen or taps, since either may send a
// request at once. It then waits on the main loop for the screen's state and checks both the
// screen and the commands received. The class the screens work for is set through the user
// defaults.
class CommunityScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        auto& defaults = platform::UserDefaults::standard();
        // The title bar's picture the program puts in place at its start: without
        // it the white titles stand on a white bar.
        defaults.setString(Skin::kTitleKey, Skin::kDefaultTitleImage);
        defaults.setString("CLASS_ID", "101");
        defaults.setString("classname", "一(1)班");
    }

    static bool until(const std::function<bool()>& done) { return MainLoopWait::until(done); }

    // Counts from the start of the case, so an expected 2 means two commands in total and not two
    // since the last step.
    size_t commands(const std::string& type) const { return terminal.commands(type).size(); }

    // Makes a new image at each call, so comparing pointers tells one posted photo from another
    // even though their pixels are the same.
    static platform::ImagePtr picture()
    {
        std::vector<std::uint8_t> rgba(8 * 8 * 4, 120);
        return platform::Image::fromPixels(8, 8, std::move(rgba));
    }
};

TEST_F(CommunityScreensTest, AlbumGridShowsTheClassAlbumsAndOpensTheOneChosen)
{
    terminal.on("getalbums",
        {{"result", 1}, {"msglist", {{{"aid", "3"}, {"name", "运动会"}}, {{"aid", "5"}, {"name", "春游"}}}}});
    // Set before the tap, because the photo grid sends its request once it opens.
    terminal.on("getalbumsdetail", albumPhotos(1, 2));
    auto grid = std::make_shared<Album_sqViewController>();
    UiDriver ui = show(grid);
    ASSERT_TRUE(until([&] { return grid->albums().size() == 2; }));
    // The first page asks for 15 entries.
    EXPECT_EQ(terminal.lastCommand().field("page_size"), "15");
    ui.layout();
    EXPECT_TRUE(ui.showing("春游"));

    ASSERT_TRUE(ui.tap("春游"));
    // The grid opens the chosen album only after this delay, so the clock is moved on first and
    // the transition finished after it.
    ui.advance(FlipGridView::kSelectionDelay);
    ui.finishAnimations();
    auto photos = ui.topScreenAs<AlbumDetail_sqViewController>();
    ASSERT_TRUE(photos);
    // The chosen album travels to the photo grid through the defaults: the tap stores aid 5, and
    // the grid's request below carries the same 5.
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("aid"), "5");
    EXPECT_EQ(ui.navigationTitle(), "春游");
    ASSERT_TRUE(until([&] { return photos->photos().size() == 2; }));
    EXPECT_EQ(terminal.lastCommand().field("aid"), "5");
}

TEST_F(CommunityScreensTest, TheAlbumChoiceTakesItsAlbumsFromItsOwnAnnouncementWhileOnScreen)
{
    terminal.on("getalbums", {{"result", 1}, {"msglist", {{{"aid", "3"}, {"name", "运动会"}}}}});
    // Declared before the observer that writes to it, so it is destroyed after the observer's
    // token.
    std::vector<std::string> announced;
    platform::ObserverToken listening = platform::NotificationCenter::defaultCenter().addObserver(
        ChangeAlbum_sqViewController::kAlbumListChanged, [&](const platform::Notification& note) {
            // any_cast on a pointer gives null when the notification carries another type, where
            // the reference form would throw.
            if (const auto* albums = std::any_cast<std::vector<AlbumInfo_sq>>(&note.object))
                for (const auto& album : *albums)
                    announced.push_back(album.name);
        });
    auto choice = std::make_shared<ChangeAlbum_sqViewController>();
    UiDriver ui = show(choice);
    ASSERT_TRUE(until([&] { return choice->albums().size() == 1; }));
    // One entry also shows that the list was announced once and not twice.
    EXPECT_EQ(announced, std::vector<std::string>{"运动会"});
    // Another page's announcement is not this page's list.
    platform::NotificationCenter::defaultCenter().post(
        ChangeAlbum_sqViewController::kAlbumListChanged, std::vector<AlbumInfo_sq>{});
    // The empty list just posted named no sender, so the page ignored it. The posts below pass the
    // page itself as sender, which is the one it accepts.
    EXPECT_EQ(choice->albums().size(), 1u);
    // Off screen, its own later reply changes nothing.
    choice->viewWillDisappear(false);
    platform::NotificationCenter::defaultCenter().post(
        ChangeAlbum_sqViewController::kAlbumListChanged, std::vector<AlbumInfo_sq>{}, nullptr, choice.get());
    EXPECT_EQ(choice->albums().size(), 1u);
    // The same post now empties the list. That shows the one before was ignored because the page
    // was off screen, and not because of its content.
    choice->viewWillAppear(false);
    platform::NotificationCenter::defaultCenter().post(
        ChangeAlbum_sqViewController::kAlbumListChanged, std::vector<AlbumInfo_sq>{}, nullptr, choice.get());
    EXPECT_TRUE(choice->albums().empty());
}

// The terminal answers with null in place of an array, and the page must read that as an empty
// list and show its message.
TEST_F(CommunityScreensTest, AClassWithoutAlbumsSaysSo)
{
    terminal.on("getalbums", {{"result", 1}, {"msglist", nullptr}});
    auto grid = std::make_shared<Album_sqViewController>();
    UiDriver ui = show(grid);
    // The command is counted when the terminal receives it, which is before the screen has handled
    // the reply; isLoading covers the rest of the way.
    ASSERT_TRUE(until([&] { return commands("getalbums") == 1 && !grid->isLoading(); }));
    ASSERT_TRUE(until([&] { return ui.showsOverlayText(Album_sqViewController::kEmpty); }));
}

// Each request asks for all photos from the first one up to the wanted page, so page_size is 15
// times that page: 15, 30, 45. The grid has to drop the photos it already holds, and it moves its
// counter only when new ones came.
TEST_F(CommunityScreensTest, FurtherPhotoPagesMoveTheCounterOnceAndDropPhotosShownBefore)
{
    platform::UserDefaults::standard().setString("aid", "3");
    platform::UserDefaults::standard().setString("aidname", "运动会");
    terminal.on("getalbumsdetail", albumPhotos(1, 15));
    auto grid = std::make_shared<AlbumDetail_sqViewController>();
    UiDriver ui = show(grid);
    ASSERT_TRUE(until([&] { return grid->photos().size() == 15; }));

    // Page 2 is 30 photos from the first: the 15 shown again and 5 new ones.
    terminal.on("getalbumsdetail", albumPhotos(1, 20));
    grid->loadMoreForGrid();
    ASSERT_TRUE(until([&] { return grid->photos().size() == 20; }));
    EXPECT_EQ(terminal.lastCommand().field("page_size"), "30");
    EXPECT_EQ(grid->listPage(), 2);
    // Index 15 is the first place after the old photos. Had the repeated ones been appended, pid 1
    // would stand here.
    EXPECT_EQ(grid->photos()[15].pid, "16");

    // Nothing new: the counter stays and the list is kept.
    grid->loadMoreForGrid();
    // The number of photos does not change this time, so the wait goes by the command count and
    // the loading state.
    ASSERT_TRUE(until([&] { return commands("getalbumsdetail") == 3 && !grid->isLoading(); }));
    EXPECT_EQ(terminal.lastCommand().field("page_size"), "45");
    EXPECT_EQ(grid->photos().size(), 20u);
    // Page 3 was asked for but brought nothing, so the counter stays at 2. The next request
    // therefore asks for 45 again and not for 60.
    EXPECT_EQ(grid->listPage(), 2);
    EXPECT_TRUE(ui.showsOverlayText(CommunityAlbumGrid::kNoMore));
    grid->loadMoreForGrid();
    ASSERT_TRUE(until([&] { return commands("getalbumsdetail") == 4; }));
    EXPECT_EQ(terminal.lastCommand().field("page_size"), "45");
}

// One text runs through the whole case: three blanks are refused alone, then stay in front of the
// typed characters and count towards the fifty.
TEST_F(CommunityScreensTest, PhotoPageKeepsCommentsToFiftyCharactersAndSendsThemAsTyped)
{
    terminal.on("addalbumcomment", {{"result", 1}, {"desc", "ok"}});
    auto page = std::make_shared<Photo_sqViewController>();
    AlbumDetailInfo_sq photo;
    photo.pid = "8";
    // The page treats this literal text as no caption, so no description line may show.
    photo.caption = "(null)";
    photo.comment_count = "2";
    // Posted after the page is made, because the page takes its photo from this notification, even
    // before it is shown.
    platform::NotificationCenter::defaultCenter().post(AlbumDetail_sqViewController::kShowPhotoNotification, photo);
    UiDriver ui = show(page);
    EXPECT_EQ(page->picInfo().pid, "8");
    EXPECT_TRUE(ui.showing("评论数:2"));
    EXPECT_FALSE(ui.showsContaining("图片描述"));

    ASSERT_TRUE(ui.tap(*page->commentField()));
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    keyboard.type("   ");
    // Putting the keyboard away is what sends the comment, so this stands for pressing send.
    page->dismissKeyBoard();
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "内容不能为空");
    ui.answerAlert("确定");
    EXPECT_EQ(commands("addalbumcomment"), 0u);

    // 60 characters typed: exactly the first 50 stay, and an alert names the limit.
    std::string typed;
    // Alternates one-byte and three-byte characters, so a limit counted in bytes would give itself
    // away. Of the 60 typed, 47 fit behind the three blanks: 24 letters and 23 Chinese characters,
    // which makes 50 characters but 96 bytes in UTF-8.
    for (int i = 0; i < 60; ++i)
        typed += i % 2 ? "好" : "a";
    keyboard.type(typed);
    EXPECT_EQ(platform::Utf16::length(page->commentField()->text()), 50u);
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "超过最大50字数不能输入了");
    // A loop, since the number of alerts raised while typing is not fixed here; each must be
    // answered before the next step.
    while (ui.topAlert())
        ui.answerAlert("Ok");
    // A key in the middle of the full text is refused there: its end stays.
    const std::string full = page->commentField()->text();
    // A caret at position 10 with nothing selected. A limit that let the key in and then cut the
    // text back to 50 would lose the last character, so both text and caret are checked.
    page->commentField()->setSelectedRange({10, 0});
    keyboard.type("Z");
    EXPECT_EQ(page->commentField()->text(), full);
    EXPECT_EQ(page->commentField()->selectedRange().location, 10u);
    while (ui.topAlert())
        ui.answerAlert("Ok");
    // Copied now, because the field is emptied once the comment has gone through.
    const std::string sent = page->commentField()->text();
    EXPECT_EQ(sent.substr(0, 3), "   ") << "leading blanks stay";
    page->dismissKeyBoard();
    // Waits for the command and for the emptied field, as the field changes only after the reply
    // has been handled.
    ASSERT_TRUE(until([&] { return commands("addalbumcomment") == 1 && page->commentField()->text().empty(); }));
    EXPECT_EQ(terminal.lastCommand().field("content"), sent);
    EXPECT_EQ(terminal.lastCommand().field("photo_id"), "8");
}

TEST_F(CommunityScreensTest, PhotoPageOpensTheLargePhotoInTheGalleryAndATapBesideEndsEditing)
{
    auto page = std::make_shared<Photo_sqViewController>();
    AlbumDetailInfo_sq photo;
    photo.pid = "8";
    photo.url_large = "http://127.0.0.1:1/large/8.jpg";
    // Sets the photo directly, the other way in besides the notification. Only the address is
    // compared later, so the picture itself need not load.
    page->setPicInfo(photo);
    UiDriver ui = show(page);

    ASSERT_TRUE(ui.tap(*page->commentField()));
    EXPECT_TRUE(page->commentField()->isFirstResponder());
    ui.finishAnimations();
    // The comment field stays in sight above its keyboard, and the page comes back down with it.
    const double fieldFoot
        = page->commentField()->convertRectToView(page->commentField()->bounds(), nullptr).maxY();
    // The field's lower edge above is converted to window coordinates, so this one is taken in the
    // window too: its height less the keyboard's.
    const double keyboardTop
        = ui.window().bounds().height() - platform::Keyboard::sharedKeyboard().frame().height();
    EXPECT_LE(fieldFoot, keyboardTop);
    // With the line before, this bounds the rise from both sides: for a keyboard top at 400, the
    // field's foot must lie above 380 and no lower than 400.
    EXPECT_GT(fieldFoot, keyboardTop - 20) << "the page rose further than the field needs";
    saveScreenshot("community-photo-typing.png");
    // Beside the count, where no control lies.
    ui.tapAt(page->view()->convertPointToView({280, 360}, nullptr));
    EXPECT_FALSE(page->commentField()->isFirstResponder()) << "a tap beside the field ends editing";
    ui.finishAnimations();
    // The page is moved by its transform, and a zero shift means it is back in its place.
    EXPECT_EQ(page->view()->transform().ty, 0);

    ASSERT_TRUE(ui.tapId("photo"));
    ui.finishAnimations();
    const auto gallery = ui.topScreenAs<platform::PhotoGalleryViewController>();
    ASSERT_TRUE(gallery);
    // The gallery in front must be the very object the page holds, not a second one.
    EXPECT_EQ(gallery, page->networkGallery());
    EXPECT_EQ(gallery->numberOfPhotos(), 1);
    EXPECT_EQ(gallery->sources(), std::vector<std::string>{photo.url_large});
    saveScreenshot("community-photo-gallery.png");
}

// Paging here goes by comment id: the request for more carries the id of the last comment shown.
// An empty answer ends the list for good.
TEST_F(CommunityScreensTest, CommentListPagesAfterTheLastCommentAndEndsWhenNoneCome)
{
    platform::UserDefaults::standard().setString("pid", "8");
    platform::UserDefaults::standard().setString("aid", "3");
    terminal.on("getalbumcomment",
        {{"result", 1},
            {"msglist",
                {{{"comment_id", "11"}, {"username", "李老师"}, {"text", "真棒"}, {"time", "09-01"}},
                    {{"comment_id", "12"}, {"username", "王家长"}, {"text", "谢谢"}, {"time", "09-02"}}}}});
    auto list = std::make_shared<AlbumComment_sqViewController>();
    UiDriver ui = show(list);
    ASSERT_TRUE(until([&] { return list->comments().size() == 2; }));
    ui.layout();
    EXPECT_TRUE(ui.showing("真棒"));
    EXPECT_TRUE(ui.showing(AlbumComment_sqViewController::kLoadMore));
    // The argument is a row index: row 1 is the second comment, whose id is 12.
    EXPECT_EQ(list->OnCommentId(1), "photoComment:12");

    // Replaces the earlier reply, so the next page comes back empty.
    terminal.on("getalbumcomment", {{"result", 1}, {"msglist", Json::array()}});
    ASSERT_TRUE(ui.tap(AlbumComment_sqViewController::kLoadMore));
    // Taken right after the tap, before the main loop has run the reply, so the spinner can still
    // be seen turning.
    const auto spinner = list->loadMoreIndicator();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating()) << "the row's spinner turns while the page loads";
    EXPECT_TRUE(navigation->navigationBar()->backgroundImage()) << "the white title stands on the skin's bar";
    saveScreenshot("community-photo-comments.png");
    ASSERT_TRUE(until([&] { return commands("getalbumcomment") == 2 && !list->hasMore(); }));
    EXPECT_FALSE(spinner->isAnimating());
    const auto command = terminal.lastCommand();
    EXPECT_EQ(command.field("msgid"), "12");
    EXPECT_EQ(command.field("page_size"), "30");
    EXPECT_EQ(command.field("aid"), "3");
    // The empty page does not move the counter.
    EXPECT_EQ(list->listPage(), 1);
    EXPECT_TRUE(ui.showsOverlayText("已没有更多数据"));
    list->triggerLoadMore();
    // Gives a request that should not have been made the chance to go out, so the count below
    // would catch it.
    ui.runPending();
    EXPECT_EQ(commands("getalbumcomment"), 2u) << "nothing more is asked for";
}

TEST_F(CommunityScreensTest, UploadPageNeedsAnAlbumAndKeepsTheCaptionToThirtyCharacters)
{
    // The result is text here, where the other replies give a number; the upload page gets it in
    // this form.
    terminal.on("send_photo", {{"result", "1"}, {"desc", "上传成功"}});
    auto& defaults = platform::UserDefaults::standard();
    // An empty album name stands for no album chosen.
    defaults.setString("aidname", "");
    auto page = std::make_shared<UploadPic_sqViewController>();
    // Posted between making the page and showing it; the page must exist by then to receive the
    // photo.
    platform::NotificationCenter::defaultCenter().post(CommunityPhotoPicker::kUploadPicNotification, picture());
    UiDriver ui = show(page);
    EXPECT_TRUE(page->img());
    EXPECT_TRUE(ui.showing("未选择上传相册"));
    ASSERT_TRUE(ui.tap("上传"));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "请选择相册，上传相册不能为空。");
    ui.answerAlert("确定");
    EXPECT_EQ(commands("send_photo"), 0u);

    ASSERT_TRUE(ui.tap(*page->captionField()));
    platform::Keyboard::sharedKeyboard().type(std::string(35, 'x'));
    // Of 35 characters typed, the first 30 stay.
    EXPECT_EQ(page->captionField()->text(), std::string(30, 'x'));
    // One alert for the refusal: it holds the keys typed after it.
    ASSERT_EQ(ui.alerts().size(), 1u);
    EXPECT_EQ(ui.topAlert()->message(), "超过最大30字数不能输入了");
    while (ui.topAlert())
        ui.answerAlert("Ok");
    // A tap on the page, outside its controls, puts the keyboard away.
    page->captionField()->becomeFirstResponder();
    // Checked first, because the test below would pass without the tap if the field had never had
    // the focus.
    ASSERT_TRUE(page->captionField()->isFirstResponder());
    ASSERT_TRUE(ui.tapId("upload-page-background"));
    EXPECT_FALSE(page->captionField()->isFirstResponder());

    // The album chosen on the album page shows once the upload page is back.
    defaults.setString("aid", "3");
    defaults.setString("aidname", "运动会");
    // Called directly in place of a trip to the album page and back: on appearing, the page reads
    // the chosen album from the defaults again.
    page->viewWillAppear(false);
    EXPECT_TRUE(ui.showing("运动会"));
    ASSERT_TRUE(ui.tap("上传"));
    ASSERT_TRUE(until([&] { return commands("send_photo") == 1; }));
    // Collects the plain form fields. The part with a file name is the photo and is left out.
    std::map<std::string, std::string> fields;
    for (const auto& part : terminal.lastCommand().request.parts)
        if (part.fileName.empty())
            fields[part.name] = part.content;
    EXPECT_EQ(fields["aid"], "3");
    EXPECT_EQ(fields["caption"], std::string(30, 'x'));
}

// First the tab's entries, then the class switch. The switch is given stored id arrays that do not
// match the list of classes, so ids picked by row number would come out wrong.
TEST_F(CommunityScreensTest, TabEntriesRunAtOnceOnceSignedInAndTheClassSwitchStoresTheChosenClasssOwnIds)
{
    terminal.on("getalbums", {{"result", 1}, {"msglist", Json::array()}});
    auto& defaults = platform::UserDefaults::standard();
    // With this flag set, an entry opens at once. Without it, a tap goes to the partner sign-in
    // first, as the case on the tab's messages shows.
    defaults.setBool("sqLogin_flag", true);
    defaults.setString("type", "3");
    defaults.setString("classname", "三(3)班");
    auto tab = std::make_shared<TabSQViewController>();
    UiDriver ui = show(tab);
    EXPECT_TRUE(tab->signedIn());
    ASSERT_TRUE(ui.tap("班级相册"));
    ui.finishAnimations();
    EXPECT_TRUE(ui.topScreenAs<Album_sqViewController>());
    ui.topScreen()->dismissViewController(false);
    ui.finishAnimations();
    // The discussion list's entry, and a code past the entries, open nothing.
    ASSERT_TRUE(ui.tap("讨论列表"));
    platform::NotificationCenter::defaultCenter().post(TabSQViewController::kShowView, std::string("4"));
    ui.finishAnimations();
    // The tab is still in front, so neither the tap nor the posted code opened a page.
    EXPECT_TRUE(ui.topScreenAs<TabSQViewController>());

    // A parent with two classes whose stored id arrays are in another order and
    // one entry short: each choice stores the chosen class's own ids.
    LoginerUtil::setChildrensClasses({{"a",
                                          {{"children_className", "一(1)班"}, {"children_CLASS_ID", "101"},
                                              {"child_parentId", "4001"}}},
        {"b", {{"children_className", "二(2)班"}, {"children_CLASS_ID", "102"}, {"child_parentId", "4002"}}}});
    // Both arrays hold only the second class. By row number, the first class would get 102 and
    // 4002, and the second would reach past the end, so the ids must come from the chosen class's
    // own entry.
    defaults.setObject("parentclassid", Json::array({"102"}));
    defaults.setObject("parentid", Json::array({"4002"}));
    ASSERT_TRUE(ui.tap("切换班级"));
    ASSERT_TRUE(tab->classSwitch() && tab->classSwitch()->popup());
    // Two rows, although the arrays have one entry: the list is built from the children's classes.
    EXPECT_EQ(tab->classSwitch()->popup()->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(ui.tap("二(2)班"));
    EXPECT_FALSE(tab->classSwitch()->popup()->isShown());
    EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
    EXPECT_EQ(defaults.stringForKey("id"), "4002");
    EXPECT_TRUE(ui.showing("二(2)班"));
    // Switching back covers the first row, where a lookup by row number would find the other
    // class's ids and still look plausible.
    ASSERT_TRUE(ui.tap("切换班级"));
    ASSERT_TRUE(ui.tap("一(1)班"));
    EXPECT_EQ(defaults.stringForKey("classid"), "101");
    EXPECT_EQ(defaults.stringForKey("id"), "4001");
    EXPECT_TRUE(ui.showing("一(1)班"));
}

// Runs the same steps over several pages: tap the banner while the page is in front, then again
// while it is covered. The album choice page is the counterexample that must not answer at all.
TEST_F(CommunityScreensTest, TheGridsAndUploadPagesAnswerTheChatBannerWhileOnScreenOnly)
{
    terminal.on("getalbums", {{"result", 1}, {"msglist", {{{"aid", "3"}, {"name", "运动会"}}}}});
    terminal.on("getalbumsdetail", albumPhotos(1, 2));
    const struct {
        const char* name;
        // A function and not a finished screen, so each page is made only when its turn comes and
        // is not listening during the turns before it.
        std::function<platform::ViewController::Ptr()> make;
        bool answers;
    } pages[] = {
        {"album grid", [] { return std::make_shared<Album_sqViewController>(); }, true},
        {"photo grid", [] { return std::make_shared<AlbumDetail_sqViewController>(); }, true},
        {"photo upload", [] { return std::make_shared<UploadPic_sqViewController>(); }, true},
        {"avatar upload", [] { return std::make_shared<UploadProfileImage_sqViewController>(); }, true},
        {"album choice", [] { return std::make_shared<ChangeAlbum_sqViewController>(); }, false},
    };
    // The banner's tap reaches the pages as this notification. The name has to match the
    // listeners' letter for letter, spelling included.
    auto tapBanner = [] { platform::NotificationCenter::defaultCenter().post("ShowNotifition"); };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        auto screen = page.make();
        UiDriver ui = show(screen);
        // Lets the page's own loading finish first, so no reply arrives while the chat is opening
        // or closing.
        ASSERT_TRUE(testsupport::settleRequests());
        ui.finishAnimations();
        tapBanner();
        ui.finishAnimations();
        if (!page.answers) {
            EXPECT_EQ(ui.topScreen(), screen);
            continue;
        }
        auto chat = ui.topScreen();
        ASSERT_EQ(chat->className(), "ChatViewController");
        ASSERT_TRUE(chat->navigationController());
        // The chat is the root of a separate navigation stack, which is why it is dismissed below
        // and not popped.
        EXPECT_EQ(chat->navigationController()->viewControllers().front(), chat) << "in a stack of its own";
        chat->navigationController()->dismissViewController(false);
        ui.finishAnimations();
        ASSERT_EQ(ui.topScreen(), screen);

        // Covered by another page, it leaves the banner to the page in front.
        auto over = std::make_shared<platform::ViewController>();
        // The page stays in the stack but is off screen. The plain page over it does not answer
        // the banner, so a chat appearing now could only come from the covered one.
        navigation->pushViewController(over, false);
        ui.finishAnimations();
        tapBanner();
        ui.finishAnimations();
        EXPECT_EQ(ui.topScreen(), over);
    }
}

// The page listens from the moment it is made, stops while it is covered, and listens again when
// it returns. The images are compared by pointer, so a photo swapped for an equal one would be
// noticed.
TEST_F(CommunityScreensTest, TheUploadPageTakesAPhotoPostedForItOnlyWhileOnScreen)
{
    auto page = std::make_shared<UploadPic_sqViewController>();
    auto first = picture();
    platform::NotificationCenter::defaultCenter().post(CommunityPhotoPicker::kUploadPicNotification, first);
    UiDriver ui = show(page);
    // The photo was posted before the page was shown and must have been kept until then.
    EXPECT_EQ(page->img(), first);

    // A page in front of it gets its own photo: this page keeps its own.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    ui.finishAnimations();
    platform::NotificationCenter::defaultCenter().post(
        CommunityPhotoPicker::kUploadPicNotification, picture());
    EXPECT_EQ(page->img(), first);

    // Coming back into view makes the page listen again, so the next photo replaces the first.
    navigation->popViewController(false);
    ui.finishAnimations();
    auto second = picture();
    platform::NotificationCenter::defaultCenter().post(CommunityPhotoPicker::kUploadPicNotification, second);
    EXPECT_EQ(page->img(), second);
}

TEST_F(CommunityScreensTest, TheTabsMessagesStandHigherThanTheOtherPagesToasts)
{
    // The partner sign-in finds no server.
    const std::string partner = ServerConfig::entry(ServerConfig::kPartnerOAuthBaseURL);
    // Changed for this part only; the value saved above is put back below, before the second part
    // runs.
    ServerConfig::setEntry(ServerConfig::kPartnerOAuthBaseURL, "http://127.0.0.1:9");
    auto tab = std::make_shared<TabSQViewController>();
    UiDriver ui = show(tab);
    // The signed-in flag is not set in this case, so the tap goes to the partner sign-in, which
    // fails.
    ASSERT_TRUE(ui.tap("讨论列表"));
    ASSERT_TRUE(until([&] { return ui.showsOverlayText("连接服务错误,请重试"); }));
    // Fatal, because front() needs an overlay, and a single one leaves no doubt about which is
    // measured.
    ASSERT_EQ(ui.overlays().size(), 1u);
    EXPECT_EQ(ui.overlays().front()->yOffset(), TabSQViewController::kToastOffset);
    ServerConfig::setEntry(ServerConfig::kPartnerOAuthBaseURL, partner);
    ui.advance(2);

    // A teacher's class list that cannot be had says so in the same place.
    platform::UserDefaults::standard().setString("type", "1");
    // The reply has an error status and plain text in place of JSON, so no class list can be read
    // from it.
    terminal.on("getgroupinfo",
        [](const auto&) { return testsupport::LoopbackReply::text("busy", "text/plain", 500); });
    ASSERT_TRUE(ui.tap("切换班级"));
    ASSERT_TRUE(until([&] { return ui.showsOverlayText("通讯失败"); }));
    const auto overlays = ui.overlays();
    ASSERT_FALSE(overlays.empty());
    // The newest overlay is taken, in case the earlier message is still among them.
    EXPECT_EQ(overlays.back()->yOffset(), TabSQViewController::kToastOffset);
}

} // namespace

namespace {

// One walk through the tab, the album grid, the photo page and the upload page, saving a
// screenshot of each. The checks beside them cover what can be tested without looking: titles,
// visible texts, layout, and the contrast of two labels.
TEST_F(CommunityScreensTest, ScreensLookRight)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("userName", "李老师");
    defaults.setString("classname", "三(3)班");
    defaults.setString("skin_bg", "tab_bg1");
    terminal.on("getalbums",
        {{"result", 1}, {"msglist", {{{"aid", "3"}, {"name", "运动会"}}, {{"aid", "5"}, {"name", "春游"}}}}});
    auto tab = std::make_shared<TabSQViewController>();
    UiDriver ui = show(tab);
    saveScreenshot("community-tab.png");
    // The name and the class read on the skin's light background: their letters
    // stand well apart in lightness from what lies beside them.
    {
        // The labels' rectangles and the rendered pixels must belong to the same finished layout.
        window->layoutIfNeeded();
        // Rendered at scale 1, so a point in the window is one pixel and the rectangles can index
        // the picture directly.
        const auto pixels = platform::ViewRenderer::renderPixels(*window, 1);
        // The usual luma weights for red, green and blue. They add up to 1, so black gives 0 and
        // white gives 1.
        const auto lightness = [](double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; };
        for (const char* text : {"李老师", "三(3)班"}) {
            auto label = std::dynamic_pointer_cast<platform::Label>(ui.find(text));
            ASSERT_TRUE(label) << text;
            const platform::Rect r = ui.visibleRect(*label);
            // Pixels lie row by row: in a picture 320 wide, the point x 100, y 50 is entry 50 *
            // 320 + 100 = 16100. The sample is taken at mid height, three pixels in from the
            // label's right edge, as the background.
            const auto v = pixels.argb[static_cast<size_t>(r.midY()) * static_cast<size_t>(pixels.width)
                + static_cast<size_t>(r.maxX() - 3)];
            // Red, green and blue sit in bits 16, 8 and 0; the alpha above them is left out. Each
            // is brought to the range 0 to 1, the same as the text colour's parts.
            const double behind = lightness(((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0);
            const platform::Color c = label->textColor();
            // Black on white gives 1 and passes. Mid grey at 0.5 on white gives only 0.5 and
            // fails.
            EXPECT_GT(std::abs(lightness(c.red(), c.green(), c.blue()) - behind), 0.5) << text;
        }
    }
    EXPECT_EQ(ui.navigationTitle(), "讨论");
    for (const char* text : {"李老师", "切换班级", "写讨论", "讨论列表", "上传照片", "班级相册", "聊天"})
        EXPECT_TRUE(ui.shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));

    auto grid = std::make_shared<Album_sqViewController>();
    navigation->pushViewController(grid, false);
    ui.finishAnimations();
    ASSERT_TRUE(until([&] { return grid->albums().size() == 2; }));
    ui.advance(2);
    saveScreenshot("community-albums.png");
    EXPECT_EQ(ui.navigationTitle(), "相册");
    EXPECT_TRUE(ui.shows("运动会"));
    EXPECT_TRUE(ui.shows("春游"));
    EXPECT_TRUE(layoutHolds(*window));

    auto page = std::make_shared<Photo_sqViewController>();
    AlbumDetailInfo_sq photo;
    photo.pid = "8";
    photo.caption = "接力赛";
    photo.comment_count = "2";
    // Set before the page is pushed, so its first layout already has the caption and the count.
    page->setPicInfo(photo);
    navigation->pushViewController(page, false);
    ui.finishAnimations();
    saveScreenshot("community-photo.png");
    EXPECT_EQ(ui.navigationTitle(), "查看相片");
    for (const char* text : {"图片描述:接力赛", "评论数:2", "举报"})
        EXPECT_TRUE(ui.shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));

    // The upload page with its caption being typed: the page stands above the keyboard.
    defaults.setString("aidname", "运动会");
    auto upload = std::make_shared<UploadPic_sqViewController>();
    platform::NotificationCenter::defaultCenter().post(
        CommunityPhotoPicker::kUploadPicNotification, platform::Image::named("default_image.png"));
    // From here on the steps go through this driver, which belongs to the upload page; the earlier
    // one was made for the tab.
    UiDriver typing = show(upload);
    ASSERT_TRUE(typing.tap(*upload->captionField()));
    platform::Keyboard::sharedKeyboard().type("运动会的接力赛");
    // The page rises for the keyboard in an animation, which must be over before the screenshot
    // and the layout check.
    typing.finishAnimations();
    saveScreenshot("community-upload-typing.png");
    EXPECT_TRUE(layoutHolds(*window));
}

} // namespace
