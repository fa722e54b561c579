// The first-generation board: its first page and older pages by cursor, a
// repeated tap on "点击加载更多" asking once, the end of the paging, failures,
// row heights and cells, and the detail a row opens.
#include "DiscussionScreenTest.h"

#include "discussion/StatusCell.h"
#include "discussion/TwitterCommentViewController.h"
#include "discussion/TwitterVC.h"
#include "discussion/TwiterListViewController.h"
#include "discussion/ZJTDetailStatusVC.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/InlayLabel.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Drives the discussion board screen end to end: each test scripts the replies of a loopback
// terminal, opens the screen through the fixture, then checks the commands sent, the rows and
// cells built, and the screens presented. Replies are registered before open(), because opening
// already asks for the first page and waits for it. The screen and its driver are fixture members,
// so the helpers act on whichever screen was opened last.
class DiscussionListTest : public DiscussionScreenTest {
protected:
    std::shared_ptr<TwiterListViewController> screen;
    UiDriver driver;

    // Builds a fresh screen each time, replacing the previous one, so a test can call it again
    // after changing the reply. The final layout pass follows settle(), once the rows from the
    // reply exist.
    void open()
    {
        screen = std::make_shared<TwiterListViewController>();
        driver = show(screen);
        settle();
        driver.layout();
    }

    // Counts the row that loads older posts as well, so two posts give 3 while more can be asked
    // for.
    int rows() { return screen->numberOfRowsInSection(*screen->tableView(), 0); }

    // Asks the data source directly, so the row need not be scrolled into view. A row whose cell
    // is of another type comes back as null.
    std::shared_ptr<StatusCell> cell(int row)
    {
        return std::dynamic_pointer_cast<StatusCell>(
            screen->cellForRowAtIndexPath(*screen->tableView(), platform::IndexPath::forRow(row, 0)));
    }

    // Gives the root of what was presented only if it has the requested type. With nothing
    // presented, no navigation stack around it, or another screen on top, the result is null,
    // which callers must assert on before use.
    template<class Screen>
    std::shared_ptr<Screen> presented(platform::ViewController& from)
    {
        // A screen inside a navigation stack presents from that stack.
        platform::ViewController* host = from.navigationController();
        if (!host)
            host = &from;
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
        return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController()) : nullptr;
    }
};

TEST_F(DiscussionListTest, OlderPagesFollowTheLastPostAndARepeatedTapAsksOnce)
{
    // The cursor picks the reply: "0" asks for the newest posts, and "8", the last id of that
    // page, asks for what is older. Any other cursor, such as "5" later on, gets an empty page.
    terminal.on("getdiscusslist", [](const testsupport::ServiceCommand& command) {
        if (command.field("msgid") == "0")
            return LoopbackReply::json(page(Json::array({post("9", "第九"), post("8", "第八")})));
        if (command.field("msgid") == "8")
            return LoopbackReply::json(page(Json::array({post("5", "第五")})));
        return LoopbackReply::json(page(Json::array()));
    });
    open();
    ASSERT_EQ(terminal.commands("getdiscusslist").size(), 1u);
    const auto first = terminal.lastCommand();
    // The whole field map is compared, so an additional field would fail here as well as a wrong
    // value. The first page asks for 10 posts, whereas older pages ask for 20.
    EXPECT_EQ(first.ownFields(), (std::map<std::string, std::string>{{"msgid", "0"}, {"page_size", "10"}, {"clazz_id", "101"}}));
    // A short first page still offers older posts.
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(driver.shows("点击加载更多"));

    ASSERT_TRUE(driver.tap("点击加载更多"));
    // A second tap that gets past the loading overlay asks for nothing.
    screen->didSelectRowAtIndexPath(*screen->tableView(), platform::IndexPath::forRow(2, 0));
    settle();
    const auto asks = terminal.commands("getdiscusslist");
    // One command from opening and one for both taps together; a second request for the same
    // cursor would make it 3.
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].field("msgid"), "8");
    EXPECT_EQ(asks[1].field("page_size"), "20");
    ASSERT_EQ(screen->records().size(), 3u);
    EXPECT_EQ(screen->records()[2].twid, "5");

    // An empty older page ends the paging.
    driver.layout();
    ASSERT_TRUE(driver.tap("点击加载更多"));
    settle();
    EXPECT_EQ(terminal.commands("getdiscusslist").back().field("msgid"), "5");
    EXPECT_TRUE(driver.showsOverlayText("已没有更多数据"));
    // Still 3, but made up differently: three posts and no load row, where the first page had two
    // posts and the load row.
    EXPECT_EQ(rows(), 3);

    // Pulling down shows the new first page.
    screen->refresh();
    settle();
    // Two posts and the load row again, as after opening.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(cell(0)->post().twid, "9");
}

TEST_F(DiscussionListTest, FailuresKeepTheRowsAndSayWhy)
{
    terminal.on("getdiscusslist", page(Json::array({post("9", "第九")})));
    open();
    // Registering the same command again replaces its reply, so the screen opens on a good page
    // and only the refresh fails. A result of 0 is a refusal by the service, whose desc becomes
    // the alert's message.
    terminal.on("getdiscusslist", Json{{"result", 0}, {"desc", "不是该班级的成员"}});
    screen->refresh();
    settle();
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->title(), "获取数据失败");
    EXPECT_EQ(driver.topAlert()->message(), "不是该班级的成员");
    driver.answerAlert("确定");
    EXPECT_EQ(screen->records().size(), 1u);

    // A failure of the transport, unlike the refusal above, carries no usable description, so a
    // fixed overlay text is expected and no alert.
    terminal.on("getdiscusslist", [](const auto&) { return LoopbackReply::text("down", "text/html", 500); });
    screen->refresh();
    settle();
    EXPECT_TRUE(driver.showsOverlayText("通讯失败"));
    EXPECT_EQ(screen->records().size(), 1u);
}

TEST_F(DiscussionListTest, RowsGrowByTheirTextsAndPicturesAndCellsShowThePost)
{
    // Rows 0 and 1 share one text, so they differ only by their pictures and forward. Row 2
    // carries a forwarded picture but has "0" as its forwarded id.
    terminal.on("getdiscusslist",
        page(Json::array({post("4", "带图的转发", "http://127.0.0.1:9/small/a.jpg", "2", "http://127.0.0.1:9/small/b.jpg"),
            post("3", "带图的转发"), post("2", "无转发", "", "0", "http://127.0.0.1:9/small/c.jpg")})));
    open();
    saveScreenshot("discussion-board.png");
    ASSERT_EQ(screen->records().size(), 3u);
    auto& table = *screen->tableView();
    const auto height = [&](int row) { return screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(row, 0)); };
    const TwiterInfo& forward = screen->records()[0];
    // Taken from row 1 and used for row 0 too, which works because both posts have the same text
    // and so the same label height.
    const double text = cell(1)->label()->frame().height();
    const double forwardedText = cell(0)->re_label()->frame().height();
    // With both texts 20 high this is 20 + 44 + 20 + 22 + 160 + 30 = 296. Row 1, without forward
    // and pictures, comes to 20 + 44 + 30 = 94.
    EXPECT_DOUBLE_EQ(height(0), text + 44 + forwardedText + 22 + 160 + 30);
    EXPECT_DOUBLE_EQ(height(1), text + 44 + 30);
    // Not a forward: its forwarded picture counts for nothing and shows no block.
    EXPECT_DOUBLE_EQ(height(2), cell(2)->label()->frame().height() + 44 + 30);
    EXPECT_EQ(cell(2)->retwitterMainV(), nullptr);
    EXPECT_DOUBLE_EQ(height(3), TwiterListViewController::kLoadMoreHeight);

    const auto shown = cell(0);
    EXPECT_EQ(shown->post().twid, forward.twid);
    // The contents are crossed against the label names: countLB carries the time and timeLB the
    // counts.
    EXPECT_EQ(shown->countLB()->text(), "2014-05-06 10:20:30");
    EXPECT_EQ(shown->timeLB()->text(), "转发:1 评论:2 ");
    EXPECT_EQ(shown->fromLB()->text(), "来自:iPhone客户端");
    ASSERT_NE(shown->contentImage(), nullptr);
    EXPECT_DOUBLE_EQ(shown->contentImage()->frame().x(), 120);
    EXPECT_DOUBLE_EQ(shown->contentImage()->frame().y(), shown->label()->frame().maxY() + 5);
    ASSERT_NE(shown->retwitterMainV(), nullptr);
    // Rounded down to a whole number: a forwarded text 36.5 high gives 36.5 + 26 + 80 = 142.5, so
    // the block is 142 high.
    EXPECT_DOUBLE_EQ(shown->retwitterMainV()->frame().height(), std::floor(forwardedText + 26 + 80));
    // The row's background and the forward's frame, stretched as drawn.
    ASSERT_NE(shown->bgImage()->image(), nullptr);
    EXPECT_EQ(shown->bgImage()->image()->leftCapWidth(), 10);
    EXPECT_EQ(shown->bgImage()->image()->topCapHeight(), 10);
    EXPECT_DOUBLE_EQ(shown->bgImage()->frame().height(), height(0));
    ASSERT_NE(shown->retwitterBgImage()->image(), nullptr);
    EXPECT_EQ(shown->retwitterBgImage()->image()->leftCapWidth(), 130);
    EXPECT_EQ(shown->retwitterBgImage()->image()->topCapHeight(), 5);
    // Compared with the block's bounds, not its frame, since the background is placed in the
    // block's own coordinates.
    EXPECT_EQ(shown->retwitterBgImage()->frame(), shown->retwitterMainV()->bounds());
    // Laid out again, it answers the text's height and keeps its places.
    EXPECT_DOUBLE_EQ(shown->setTFHeightWithImage(true, true), shown->label()->frame().height());
    EXPECT_DOUBLE_EQ(shown->contentImage()->frame().y(), shown->label()->frame().maxY() + 5);
    // The list is the rows' delegate; a tap on a picture tells it nothing and opens nothing.
    EXPECT_EQ(shown->delegate.lock().get(), static_cast<StatusCellDelegate*>(screen.get()));
    ASSERT_TRUE(driver.tap(*shown->contentImage()));
    driver.finishAnimations();
    EXPECT_EQ(driver.topScreen(), screen);
    // A text loaded into a label as a row loads it: emoticons as pictures.
    InlayLabel loaded(platform::Rect(0, 0, 260, 0));
    StatusCell::creatAttributedLabel("好[微笑] ", loaded);
    EXPECT_EQ(loaded.images().size(), 1u);
    EXPECT_EQ(StatusCell::addHttpArr("见 http://a.cn/x"), std::vector<std::string>{"http://a.cn/x"});
    // The forwarded emoticon is a picture, not text.
    EXPECT_EQ(shown->re_label()->images().size(), 1u);
    // A row keeps its one cell.
    EXPECT_EQ(cell(0), shown);
}

TEST_F(DiscussionListTest, TheDetailPlacesTheForwardBlockAndTheButtonsByTheirFigures)
{
    // The two flags state which pictures the post carries; they must agree with the arguments
    // given to post(), because the expected figures are worked out from them.
    struct Case {
        const char* name;
        Json post;
        bool picture;
        bool forwardPicture;
    };
    const Case cases[] = {
        {"plain", post("2", "无转发"), false, false},
        {"with a picture", post("3", "看图", "http://127.0.0.1:9/small/a.jpg"), true, false},
        {"a forward with pictures",
            post("4", "看图", "http://127.0.0.1:9/small/a.jpg", "2", "http://127.0.0.1:9/small/b.jpg"), true,
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.on("getdiscusslist", page(Json::array({c.post})));
        open();
        screen->didSelectRowAtIndexPath(*screen->tableView(), platform::IndexPath::forRow(0, 0));
        driver.finishAnimations();
        auto detail = presented<ZJTDetailStatusVC>(*screen);
        ASSERT_NE(detail, nullptr);
        const double textBottom = detail->label()->frame().maxY();
        const double nameHeight = detail->retwitterNameLB()->frame().height();
        // The forwarded text's label may be absent, and then adds no height.
        const double forwardedHeight = detail->re_label() ? detail->re_label()->frame().height() : 0;
        const platform::Rect block = detail->retwitterMainV()->frame();
        // Its frame counts whether or not it shows.
        EXPECT_DOUBLE_EQ(block.y(), textBottom + (c.picture ? 100 : 0) + 5);
        // With a name 20 high, a forwarded text of 30 and a picture, the block is 20 + 30 + 100 +
        // 10 = 160 high. If the text ends at 60 and the post has its own picture, the block starts
        // at 165, ends at 325, and both buttons sit at 352.
        EXPECT_DOUBLE_EQ(block.height(), nameHeight + forwardedHeight + (c.forwardPicture ? 100 : 0) + 10);
        EXPECT_DOUBLE_EQ(detail->commentBN()->frame().y(), block.maxY() + 27);
        EXPECT_DOUBLE_EQ(detail->forwardBN()->frame().y(), block.maxY() + 27);
        if (c.forwardPicture) {
            EXPECT_LE(detail->retwitterImageV()->frame().maxY(), block.height())
                << "the picture stays in its block";
        }
        // Closes the detail without animation before the next case opens a new board.
        detail->navigationController()->dismissViewController(false);
        driver.finishAnimations();
    }
}

TEST_F(DiscussionListTest, ARowOpensItsDetailWhichForwardsCommentsAndShowsLargePictures)
{
    terminal.on("getdiscusslist",
        page(Json::array({post("4", "看图", "http://127.0.0.1:9/small/a.jpg", "2", "http://127.0.0.1:9/small/b.jpg")})));
    open();
    screen->didSelectRowAtIndexPath(*screen->tableView(), platform::IndexPath::forRow(0, 0));
    driver.finishAnimations();
    auto detail = presented<ZJTDetailStatusVC>(*screen);
    ASSERT_NE(detail, nullptr);
    saveScreenshot("discussion-detail.png");
    EXPECT_EQ(detail->timeLB()->text(), "2014-05-06 10:20:30");
    // The opening bracket is full-width and the closing one plain ASCII; the comparison is exact,
    // so both must stay as they are.
    EXPECT_EQ(detail->commentBN()->titleForState(platform::ControlState::Normal).value_or(""), "评论（2)");
    EXPECT_EQ(detail->forwardBN()->titleForState(platform::ControlState::Normal).value_or(""), "转播（1)");
    // Carries the same title as the forward button but stays hidden.
    EXPECT_EQ(detail->test()->titleForState(platform::ControlState::Normal).value_or(""), "转播（1)");
    EXPECT_TRUE(detail->test()->isHidden());
    ASSERT_NE(detail->mainViewBackView()->image(), nullptr);
    EXPECT_EQ(detail->mainViewBackView()->image()->leftCapWidth(), 130);
    EXPECT_EQ(detail->mainViewBackView()->image()->topCapHeight(), 5);
    EXPECT_EQ(detail->mainViewBackView()->frame(), detail->retwitterMainV()->bounds());
    // The forwarded text stands without its author, who has a label of its own.
    ASSERT_NE(detail->re_label(), nullptr);
    EXPECT_EQ(detail->re_label()->images().size(), 1u);
    EXPECT_GT(detail->commentBN()->frame().y(), detail->retwitterMainV()->frame().maxY());

    detail->tapDetected();
    driver.finishAnimations();
    // The large addresses come from the small ones, /small/a.jpg becoming /big/a.jpg, with the
    // post's own picture ahead of the forwarded one.
    EXPECT_EQ(detail->networkImages(),
        (std::vector<std::string>{"http://127.0.0.1:9/big/a.jpg", "http://127.0.0.1:9/big/b.jpg"}));

    detail->forward();
    driver.finishAnimations();
    auto composer = presented<TwitterVC>(*detail);
    ASSERT_NE(composer, nullptr);
    // The composer receives the id of the opened post, "4", not "2", the id of the post it
    // forwards.
    EXPECT_EQ(composer->o_id(), "4");
    // The composer has to go first: while it is still presented, the lookup of the comments screen
    // below would find the composer and return null.
    detail->navigationController()->dismissViewController(false);
    driver.finishAnimations();

    // Registered before comment() so that a request for the comment list finds an empty page.
    terminal.on("getdiscusscommentlist", page(Json::array()));
    detail->comment();
    driver.finishAnimations();
    auto comments = presented<TwitterCommentViewController>(*detail);
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->postId(), "4");
}

} // namespace
