// The class feed and the mood feed against the fake community platform: pages
// and the load-more row, class switches, comments that go to the item chosen,
// moods that do not depend on the list, and text that survives a failed send.
#include "ClassSpaceFixture.h"
#include "support/HostileReplies.h"

#include "classspace/ClassDiscussionViewController.h"
#include "classspace/CommentListViewController.h"
#include "classspace/TalkPublishViewController.h"
#include "classspace/TalkTableViewController.h"
#include "clients/community/AttachmentFDModel.h"
#include "support/LayoutHolds.h"
#include "support/LoopbackHttpServer.h"
#include "support/UiMotion.h"
#include "widgets/CustomTableMenu.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RichTextView.h"

#include <algorithm>
#include <atomic>

using namespace hs;
using namespace classspacetest;

namespace {

class FeedTest : public ClassSpaceTest {
protected:
    // Shows the class feed on the first class's page 1 of `first`.
    std::shared_ptr<ClassDiscussionViewController> openClassFeed(const Json& first)
    {
        community.on("api/class.getDyncamic", first);
        feed = std::make_shared<ClassDiscussionViewController>();
        show(feed);
        settle();
        return feed;
    }

    // Waits until no page or send request of the feed runs, then runs what arrived.
    void settle()
    {
        EXPECT_TRUE(until([&] { return !feed->isLoading() && !feed->isSending(); }));
        ui().runPending();
    }

    int rows() { return feed->numberOfRowsInSection(*feed->tableView(), 0); }

    // Types into the typing bar (the entry bar's field hands the typing to it) and sends.
    void typeAndSend(const std::string& text)
    {
        UiDriver driver = ui();
        if (!feed->inputView()->textView->isFirstResponder()) {
            ASSERT_TRUE(driver.tap(*feed->entryBar()->textView));
        }
        driver.finishAnimations();
        ASSERT_TRUE(feed->inputView()->textView->isFirstResponder());
        platform::Keyboard::sharedKeyboard().type(text);
        ASSERT_TRUE(driver.tap(*feed->inputView()->sendButton));
        settle();
    }

    // Taps the comment button of the row, as a person would.
    void tapComment(int row)
    {
        auto cell = std::dynamic_pointer_cast<ClassDiscussionCell>(
            feed->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui().tap(*cell->commentButton()));
        ui().finishAnimations();
    }

    std::shared_ptr<ClassDiscussionViewController> feed;
};

TEST_F(FeedTest, AnItemsPictureIsItsWebRenditionWhetherItsAddressHasAnExtensionOrNot)
{
    testsupport::LoopbackHttpServer pictures;
    const struct {
        const char* scr; // after the picture host
        const char* asked;
    } cases[] = {
        {"/pictures/sports.jpg", "/pictures/sports.web"},
        {"/pictures/kite", "/pictures/kite.web"},
        {"/v1.2/pictures/kite", "/v1.2/pictures/kite.web"},
        {"/pictures/map.old.png", "/pictures/map.old.web"},
    };
    Json items = Json::array();
    for (const auto& c : cases) {
        pictures.route("GET", c.asked, [](const testsupport::RecordedRequest&) {
            const auto png = platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 200))->pngData();
            return testsupport::LoopbackReply::text(std::string(png.begin(), png.end()), "image/png");
        });
        const std::string id = std::to_string(items.size() + 1);
        items.push_back(feedItem(id, "照片" + id, pictures.url() + c.scr));
    }
    openClassFeed(items);
    ASSERT_EQ(rows(), static_cast<int>(std::size(cases)));
    // Each row's request is awaited while its row is at the top: a later row
    // may reuse its cell, and setting that cell's picture cancels its load.
    for (int row = 0; row < rows(); ++row) {
        const auto& c = cases[static_cast<size_t>(row)];
        EXPECT_EQ(ClassDiscussionCell::webPictureURL(pictures.url() + c.scr), pictures.url() + c.asked)
            << c.scr;
        feed->tableView()->scrollToRowAtIndexPath(
            platform::IndexPath::forRow(row, 0), platform::TableViewScrollPosition::Top, false);
        ui().layout();
        EXPECT_TRUE(MainLoopWait::until(
            std::string(c.asked) + " asked for",
            [&] {
                const auto asked = pictures.requests();
                return std::any_of(
                    asked.begin(), asked.end(), [&](const auto& r) { return r.path == c.asked; });
            },
            [&] {
                std::string paths;
                for (const auto& r : pictures.requests())
                    paths += r.path + " ";
                return "asked for " + paths;
            }))
            << c.scr;
    }
}

TEST_F(FeedTest, FifteenItemsShowTheLoadMoreRowFourteenDoNot)
{
    for (int items : {14, 15}) {
        SCOPED_TRACE(items);
        openClassFeed(feedPage(items));
        EXPECT_EQ(feed->records().size(), static_cast<size_t>(items));
        EXPECT_EQ(rows(), items == 15 ? 16 : 14);
        const auto call = community.lastCall();
        EXPECT_TRUE(call.ok()) << call.describeProblems();
        EXPECT_EQ(call.field("type"), "0");
        EXPECT_EQ(call.field("clazz_id"), "101");
        EXPECT_EQ(call.field("page"), "1");
        EXPECT_EQ(call.field("count"), "15");
    }
    feed->tableView()->scrollToRowAtIndexPath(
        platform::IndexPath::forRow(15, 0), platform::TableViewScrollPosition::Bottom, false);
    EXPECT_TRUE(ui().showing("点击加载更多"));
}

// A flick sends the entry bar away: the list reaches down to the foot, with
// no empty band where the bar stood.
TEST_F(FeedTest, AFlickSendsTheEntryBarAwayAndTheListFillsItsPlace)
{
    openClassFeed(feedPage(15));
    ui().layout();
    const double foot = ui().visibleRect(*feed->view()).maxY();
    auto& table = *feed->tableView();
    EXPECT_NEAR(ui().visibleRect(table).maxY(), ui().visibleRect(*feed->entryBar()).y(), 0.5);

    UiDriver driver = ui();
    UiMotion(driver).fling(table, 0, -200);
    ui().finishAnimations();
    ui().layout();
    ASSERT_FALSE(ui().isOnScreen(*feed->entryBar())) << "the flick sent the bar away";
    EXPECT_NEAR(ui().visibleRect(table).maxY(), foot, 0.5) << "no band under the list";
}

// A page of items of long texts: the feed measures the rows it shows, not the
// page; scrolled to its end it measures what comes into view there and shows the
// load-more row whole at the bottom, the last item's row above it.
TEST_F(FeedTest, APageOfLongItemsMeasuresTheRowsShownAndScrollsToItsEnd)
{
    std::string title;
    while (title.size() < 100 * 1024)
        title += "班级动态 ";
    Json page = Json::array();
    for (int i = 1; i <= 15; ++i)
        page.push_back(feedItem(std::to_string(i), title + std::to_string(i)));
    openClassFeed(page);
    ui().layout();
    auto& table = *feed->tableView();
    ASSERT_EQ(rows(), 16);
    EXPECT_LE(table.measuredRowCount(), table.indexPathsForVisibleRows().size());

    const auto last = platform::IndexPath::forRow(15, 0);
    table.scrollToRowAtIndexPath(last, platform::TableViewScrollPosition::Bottom, false);
    ui().layout();
    // The load-more row and the item above it (taller than the screen).
    EXPECT_LE(table.measuredRowCount(), 2 + 2u);
    EXPECT_EQ(table.rectForRowAtIndexPath(last).maxY(), table.contentSize().height);
    EXPECT_EQ(table.contentOffset().y + table.bounds().height() - table.contentInset().bottom,
        table.contentSize().height);
    EXPECT_TRUE(ui().showing("点击加载更多"));
}

// Every row shows its whole text above its "发表时间" bar, at the longest the
// service takes (140 characters): the row is as high as its text view draws
// the text (a mood of 140 characters wraps to nine lines, and the row measured
// eight by the plain measure drew the ninth under the bar).
TEST_F(FeedTest, EveryRowDrawsItsLongestTextAboveItsBar)
{
    const struct {
        const char* what;
        std::string text;
        bool picture;
    } cases[] = {
        {"Chinese", atLongest("班级动态今天", 140), false},
        {"Chinese with a picture", atLongest("班级动态今天", 140), true},
        {"words", atLongest("kites fly ", 140), false},
        {"emoji codes", atLongest("[微笑]好", 140), false},
        {"mentions and topics", atLongest("@王老师 #春游# ", 140), false},
        {"line ends", atLongest("一\n", 140), false},
    };
    Json page = Json::array();
    for (const auto& c : cases)
        page.push_back(feedItem(std::to_string(page.size() + 1), c.text, c.picture ? "/pictures/kite.jpg" : ""));
    openClassFeed(page);
    auto& table = *feed->tableView();
    ASSERT_EQ(rows(), static_cast<int>(std::size(cases)));
    for (int row = 0; row < rows(); ++row) {
        const auto& c = cases[static_cast<size_t>(row)];
        SCOPED_TRACE(c.what);
        const auto path = platform::IndexPath::forRow(row, 0);
        table.scrollToRowAtIndexPath(path, platform::TableViewScrollPosition::Top, false);
        ui().layout();
        auto cell = std::dynamic_pointer_cast<ClassDiscussionCell>(table.cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->contentLabel()->text(), c.text);
        // Above the picture where there is one, and above the "发表时间" bar.
        const double bottom = c.picture ? cell->imageVC()->frame().y() : cell->bottomView()->frame().y();
        EXPECT_TRUE(drawnWithin(*cell->contentLabel(), *cell->contentView(), bottom));
    }
    table.scrollToRowAtIndexPath(platform::IndexPath::forRow(0, 0), platform::TableViewScrollPosition::Top, false);
    ui().layout();
    EXPECT_TRUE(layoutHolds(*window));
    saveScreenshot("classspace-longest-moods.png");
}

// A NUL in an item's text is a character like any other: the row measures and
// draws the whole text (its layout was cut at the NUL and read past its end,
// which crashed the feed), and the rows after it show.
TEST_F(FeedTest, AnItemWhoseTextHoldsANulShowsItWhole)
{
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += " " + std::string(1, '\0') + std::string(1000, 'y');
    openClassFeed(Json::array({feedItem("1", text), feedItem("2", "第二条动态")}));
    ASSERT_EQ(feed->records().size(), 2u);
    EXPECT_EQ(feed->records()[0]->title, text);
    EXPECT_TRUE(ui().showing(text));
    const platform::Rect first = feed->tableView()->rectForRowAtIndexPath(platform::IndexPath::forRow(0, 0));
    // A thousand letters a line holds but some tens of: the row holds many lines.
    EXPECT_GT(first.height(), 20 * 14.0);
    feed->tableView()->scrollToRowAtIndexPath(
        platform::IndexPath::forRow(1, 0), platform::TableViewScrollPosition::Bottom, false);
    EXPECT_TRUE(ui().showing("第二条动态"));
    saveScreenshot("classspace-nul-item.png");
}

TEST_F(FeedTest, LoadMoreAppendsAndAFailedPageIsAskedForAgain)
{
    openClassFeed(feedPage(15));
    std::atomic<bool> fail{true};
    community.on("api/class.getDyncamic", [&](const testsupport::CommunityCall& call) {
        if (fail)
            return testsupport::LoopbackReply::text("<html></html>", "text/html", 500);
        return testsupport::LoopbackReply::json(call.field("page") == "1" ? feedPage(15) : feedPage(15, 16));
    });
    auto tapLoadMore = [&] {
        feed->tableView()->scrollToRowAtIndexPath(platform::IndexPath::forRow(rows() - 1, 0),
            platform::TableViewScrollPosition::Bottom, false);
        ui().layout();
        ASSERT_TRUE(ui().tap("点击加载更多"));
        settle();
    };
    tapLoadMore();
    EXPECT_EQ(community.lastCall().field("page"), "2");
    EXPECT_TRUE(ui().showsOverlayText("通讯失败＝＝"));
    EXPECT_EQ(feed->records().size(), 15u) << "the items shown stay";

    fail = false;
    ui().advance(1.5);
    tapLoadMore();
    EXPECT_EQ(community.lastCall().field("page"), "2") << "the failed page, not the one after it";
    ASSERT_EQ(feed->records().size(), 30u);
    EXPECT_EQ(feed->records()[15]->source_id, "16");
    EXPECT_EQ(rows(), 31);
}

TEST_F(FeedTest, AFeedOpenedBeforeTheCommunityStepShowsTheClassThatStepBrings)
{
    // Opened after a restart, before the sign-in chain reached the community:
    // no class yet. Class 101's page has an item; any other class has none.
    hs::CommunityClient::sharedClient().setUserInfo(std::nullopt);
    community.on("api/class.getDyncamic", [](const testsupport::CommunityCall& call) {
        return testsupport::LoopbackReply::json(
            call.field("clazz_id") == "101" ? Json::array({feedItem("1", "一班的动态")}) : Json::array());
    });
    feed = std::make_shared<ClassDiscussionViewController>();
    show(feed);
    settle();
    EXPECT_EQ(feed->classLabel()->text(), "");

    hs::CommunityClient::sharedClient().setUserInfo(communityUser());
    ui().runPending();
    EXPECT_EQ(feed->currentClassId(), "101");
    EXPECT_EQ(feed->classLabel()->text(), "一年级一(1)班");
    settle();
    EXPECT_EQ(community.lastCall().field("clazz_id"), "101");
    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(ui().shows("一班的动态"));
    EXPECT_FALSE(ui().shows("班级还没有动态"));

    // The same classes again (a later sign-in of the same user) ask for nothing.
    const size_t asked = community.calls().size();
    hs::CommunityClient::sharedClient().setUserInfo(communityUser());
    ui().runPending();
    EXPECT_EQ(community.calls().size(), asked);
}

TEST_F(FeedTest, ARefusedTokenIsAFailedPageNotAnEmptyClass)
{
    openClassFeed(feedPage(3));
    ASSERT_EQ(rows(), 3);
    // The platform's answer to an expired token.
    community.on("api/class.getDyncamic",
        Json{{"error", "invalid_token"}, {"error_description", "token过期,请重新登录"}, {"result", 0},
            {"desc", "token过期,请重新登录"}});
    feed->reloadFirstPage();
    settle();
    EXPECT_TRUE(ui().showsOverlayText("通讯失败＝＝"));
    EXPECT_FALSE(ui().shows("班级还没有动态"));
    EXPECT_EQ(rows(), 3) << "the rows shown stay";
}

TEST_F(FeedTest, AReplyForTheClassLeftBehindIsDropped)
{
    openClassFeed(feedPage(3));
    // Class 101's page answers slowly; class 102's at once.
    community.on("api/class.getDyncamic", [&](const testsupport::CommunityCall& call) {
        auto reply = testsupport::LoopbackReply::json(
            call.field("clazz_id") == "101" ? feedPage(15, 500) : Json::array({feedItem("900", "二班的动态")}));
        if (call.field("clazz_id") == "101")
            reply.delaySeconds = 0.5;
        return reply;
    });
    feed->reloadFirstPage();
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tapId("classSwitch"));
    ASSERT_TRUE(driver.tap("二年级二(2)班"));
    EXPECT_EQ(feed->currentClassId(), "102");
    EXPECT_EQ(feed->classLabel()->text(), "二年级二(2)班");
    settle();
    ASSERT_TRUE(until([&] { return community.calls("api/class.getDyncamic").size() >= 3; }));
    // Until the slow reply has come back (or its request was dropped), then check it went nowhere.
    ASSERT_TRUE(testsupport::settleRequests());
    ui().runPending();
    ASSERT_EQ(feed->records().size(), 1u);
    EXPECT_EQ(feed->records()[0]->source_id, "900");

    // Choosing the class shown asks for nothing.
    const size_t asked = community.calls().size();
    ASSERT_TRUE(driver.tapId("classSwitch"));
    ASSERT_TRUE(driver.tap("二年级二(2)班"));
    EXPECT_EQ(community.calls().size(), asked);
}

TEST_F(FeedTest, ACommentGoesToTheItemChosenEvenAfterTheListChanged)
{
    Json page = Json::array({feedItem("1", "第一条"), feedItem("2", "第二条"), feedItem("7", "照片", "http://127.0.0.1:9/p/7.jpg")});
    openClassFeed(page);
    community.on("api/mood.addComment", Json{{"result", 1}});
    community.on("api/photo.addComment", Json{{"result", 1}});

    tapComment(1);
    ASSERT_TRUE(feed->commentMode());
    // A reload puts a new item on top: row 1 now holds another item.
    community.on("api/class.getDyncamic",
        Json::array({feedItem("3", "新的一条"), feedItem("1", "第一条"), feedItem("2", "第二条")}));
    feed->reloadFirstPage();
    settle();
    typeAndSend("说得好");
    auto call = community.calls("api/mood.addComment").back();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.path, "api/mood.addComment");
    EXPECT_EQ(call.field("id"), "2");
    EXPECT_EQ(call.field("uid"), "2001");
    EXPECT_EQ(call.field("content"), "说得好");
    EXPECT_FALSE(feed->commentMode()) << "a mood comment ends comment mode";
    EXPECT_EQ(feed->inputView()->textView->text(), "");

    // A photo item's comments go to its picture, and comment mode stays for the next.
    community.on("api/class.getDyncamic", page);
    feed->reloadFirstPage();
    settle();
    ui().advance(1.5);
    tapComment(2);
    typeAndSend("好看");
    ui().advance(1.5);
    typeAndSend("真好看");
    const auto photos = community.calls("api/photo.addComment");
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].field("photo_id"), "7");
    EXPECT_EQ(photos[1].field("photo_id"), "7");
    EXPECT_TRUE(feed->commentMode());

    // A refusal says the platform's reason and keeps the text and the mode.
    community.on("api/photo.addComment", Json{{"result", 0}, {"desc", "内容过长,最多140字"}});
    ui().advance(1.5);
    typeAndSend("拍得真清楚");
    EXPECT_TRUE(ui().showsOverlayText("内容过长,最多140字"));
    EXPECT_EQ(feed->inputView()->textView->text(), "拍得真清楚");
    EXPECT_TRUE(feed->commentMode());
}

TEST_F(FeedTest, AMoodIsPublishedWithoutAListAndAFailedSendKeepsTheText)
{
    community.on("api/mood.add", [](const testsupport::CommunityCall&) {
        return testsupport::LoopbackReply::text("<html></html>", "text/html", 502);
    });
    openClassFeed(Json::array());
    EXPECT_TRUE(feed->records().empty());

    typeAndSend("   ");
    EXPECT_TRUE(ui().showsOverlayText("内容不能为空"));
    EXPECT_TRUE(community.calls("api/mood.add").empty());

    EXPECT_EQ(feed->inputView()->textView->text(), "   ");
    feed->inputView()->textView->setText(""); // the person deletes them
    ui().advance(1.5);
    typeAndSend("今天\u2006开运动会");
    ASSERT_EQ(community.calls("api/mood.add").size(), 1u);
    EXPECT_EQ(community.lastCall().field("content"), "今天开运动会");
    EXPECT_EQ(community.lastCall().field("clazz_id"), "101");
    EXPECT_TRUE(ui().showsOverlayText("发布失败,请检查网络"));
    EXPECT_EQ(feed->inputView()->textView->text(), "今天\u2006开运动会") << "kept for another try";

    community.on("api/mood.add", Json{{"result", 1}});
    community.on("api/class.getDyncamic", Json::array({feedItem("5", "今天开运动会")}));
    ui().advance(1.5);
    // Two lines now: the bar grows with them, and is one line high again once they went.
    const double oneLine = feed->inputView()->bounds().height();
    ASSERT_TRUE(ui().tap(*feed->entryBar()->textView));
    ui().finishAnimations();
    platform::Keyboard::sharedKeyboard().type(",孩子们跑得真快,家长们也来加油鼓掌");
    ui().finishAnimations();
    EXPECT_GT(feed->inputView()->bounds().height(), oneLine) << "the bar keeps one line for two";
    typeAndSend("");
    ui().finishAnimations();
    EXPECT_EQ(feed->inputView()->textView->text(), "");
    EXPECT_EQ(feed->inputView()->bounds().height(), oneLine) << "the bar keeps the height of the mood sent";
    EXPECT_TRUE(ui().showsOverlayText("发布成功"));
    ui().advance(1.5);
    settle();
    ASSERT_EQ(feed->records().size(), 1u) << "page 1 read again after the message";
}

// The bar stays open to typing while a comment or a mood goes: once the service
// took it, only the sent text leaves, and what was typed on after it stays.
TEST_F(FeedTest, WordsTypedWhileASendRunsStayInTheBar)
{
    openClassFeed(Json::array({feedItem("1", "第一条")}));
    community.on("api/mood.addComment", Json{{"result", 1}});
    community.on("api/mood.add", Json{{"result", 1}});
    struct Case {
        bool comment;
        std::string sent;
    };
    for (const Case& c : {Case{true, "说得好"}, Case{false, "今天\u2006开运动会"}}) {
        SCOPED_TRACE(c.sent);
        ui().advance(1.5);
        if (c.comment)
            tapComment(0);
        if (!feed->inputView()->textView->isFirstResponder()) {
            ASSERT_TRUE(ui().tap(*feed->entryBar()->textView));
        }
        ui().finishAnimations();
        platform::Keyboard::sharedKeyboard().type(c.sent);
        ASSERT_TRUE(ui().tap(*feed->inputView()->sendButton));
        ASSERT_TRUE(feed->isSending());
        feed->inputView()->textView->setText(c.sent + "，明天见"); // typed on while it went
        settle();
        EXPECT_EQ(feed->inputView()->textView->text(), "，明天见");
        feed->inputView()->textView->setText("");
    }
}

TEST_F(FeedTest, TheMoodFeedAsksForMoodsAndItsPresentedRootClosesByDismissing)
{
    community.on("api/friend.getDyncamic", feedPage(20));
    auto talk = std::make_shared<TalkTableViewController>();
    auto stack = std::make_shared<platform::NavigationController>(talk);
    show(std::make_shared<platform::ViewController>());
    navigation->presentViewController(stack, false);
    ui().finishAnimations();
    ASSERT_TRUE(until([&] { return talk->records().size() == 20; }));
    const auto call = community.lastCall();
    EXPECT_EQ(call.path, "api/friend.getDyncamic");
    EXPECT_EQ(call.field("type"), "2");
    EXPECT_EQ(call.field("count"), "25");
    EXPECT_EQ(talk->numberOfRowsInSection(*talk->tableView(), 0), 21) << "15 or more show the row";

    // Only spaces are blank here; a line break alone is a mood (no class).
    community.on("api/mood.add", Json{{"result", 1}});
    talk->messageInputViewSend(*talk->inputView(), "  ");
    EXPECT_TRUE(community.calls("api/mood.add").empty());
    talk->messageInputViewSend(*talk->inputView(), "\n");
    ASSERT_TRUE(until([&] { return community.calls("api/mood.add").size() == 1; }));
    EXPECT_EQ(community.lastCall().field("clazz_id"), "");

    talk->onBack();
    ui().finishAnimations();
    EXPECT_EQ(ui().modalStack().size(), 1u);
}

// The mood feed's write button: an empty bar takes the caret at its start; a
// draft the keyboard was closed on (never sent: a send empties the bar) stays,
// the caret after it.
TEST_F(FeedTest, TheMoodFeedsWriteButtonFocusesTheBarAndKeepsAnUnsentDraft)
{
    community.on("api/friend.getDyncamic", feedPage(3));
    auto talk = std::make_shared<TalkTableViewController>();
    show(talk);
    ASSERT_TRUE(until([&] { return talk->records().size() == 3; }));
    auto& bar = *talk->inputView()->textView;
    ASSERT_TRUE(ui().tapId("write"));
    EXPECT_TRUE(bar.isFirstResponder());
    EXPECT_EQ(bar.text(), "");
    EXPECT_EQ(bar.selectedRange(), (platform::Utf16Range{0, 0}));

    platform::Keyboard::sharedKeyboard().type("周末去公园");
    bar.setSelectedRange({1, 0});
    talk->hideKeyboard();
    ASSERT_FALSE(bar.isFirstResponder());
    ASSERT_TRUE(ui().tapId("write"));
    EXPECT_TRUE(bar.isFirstResponder());
    EXPECT_EQ(bar.text(), "周末去公园");
    EXPECT_EQ(bar.selectedRange(), (platform::Utf16Range{5, 0}));
}

// A picture view showing an attachment, tapped: the browser lies over the window
// on the attachment's picture without its extension, growing out of that view,
// and a single tap closes it.
TEST_F(FeedTest, APictureViewsAttachmentOpensInTheOverlayBrowser)
{
    openClassFeed(Json::array());
    auto picture = std::make_shared<platform::ImageView>(platform::Rect(20, 200, 80, 60));
    feed->view()->addSubview(picture);
    struct Case {
        const char* scr;
        const char* url;
    };
    for (const Case& c : {Case{"http://127.0.0.1:9/files/a.b/kite.jpg", "http://127.0.0.1:9/files/a.b/kite"},
             Case{"http://127.0.0.1:9/files/a.b/kite", "http://127.0.0.1:9/files/a.b/kite"}}) {
        SCOPED_TRACE(c.scr);
        AttachmentFDModel attachment;
        attachment.scr = c.scr;
        feed->ImageBtnClicked(picture, attachment);
        // The screen in front keeps the browser: a navigation root's top screen.
        platform::ViewController::Ptr keeper = window->rootViewController();
        if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(keeper))
            keeper = stack->topViewController();
        std::shared_ptr<VistaPhotoBrowser> browser;
        for (const auto& child : keeper->childViewControllers())
            if (auto shown = std::dynamic_pointer_cast<VistaPhotoBrowser>(child))
                browser = shown;
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->view()->superview(), window.get());
        EXPECT_EQ(browser->photoBrowserType(), 0u);
        EXPECT_EQ(browser->currentPhotoIndex(), 0u);
        ASSERT_EQ(browser->photos().size(), 1u);
        EXPECT_EQ(browser->photos()[0]->url, c.url);
        EXPECT_EQ(browser->photos()[0]->srcImageView(), picture);
        browser->view()->removeFromSuperview();
        browser->removeFromParentViewController();
    }
}

TEST_F(FeedTest, ARefusedMoodShowsTheServicesWordsAndKeepsTheText)
{
    community.on("api/mood.add", Json{{"result", 0}, {"desc", "内容过长,最多140字"}});
    openClassFeed(Json::array());
    typeAndSend("很长的话");
    ASSERT_EQ(community.calls("api/mood.add").size(), 1u);
    EXPECT_TRUE(ui().showsOverlayText("内容过长,最多140字"));
    EXPECT_FALSE(ui().showsOverlayText("发布成功"));
    EXPECT_EQ(feed->inputView()->textView->text(), "很长的话") << "kept for another try";
}

} // namespace
