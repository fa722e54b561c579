// The second-generation discussion: HTML texts escaped with only the table's
// emoticons as pictures, the emoticon folder filled once, display caches filled
// as a page arrives, pages of fifteen after the last id, the composers (forward
// prefill, picture name, refusals keeping the screen, closing after success),
// the comment list's paging and reports, and the detail's counts and report;
// an emoticon code shows as its picture from the folder.
#include "DiscussionScreenTest.h"

#include "discussion/DiscussionCommentRows.h"
#include "discussion/DiscussionText.h"
#include "discussion/TalkAddCommentVC.h"
#include "discussion/TalkAddViewController.h"
#include "discussion/TalkCommentViewController.h"
#include "discussion/TalkDetailStatusVC.h"
#include "discussion/TalkListViewController.h"
#include "discussion/TalkText.h"
#include "discussion/Talk_StatusCell.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/render/LayoutCheck.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RichTextView.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "support/MainLoopWait.h"
#include "support/UiMotion.h"
#include "widgets/EmojiManager.h"
#include "widgets/FaceBoard.h"
#include "widgets/FaceButton.h"
#include "widgets/FamilySchoolCell.h"
#include "widgets/ShownText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

class TalkScreensTest : public DiscussionScreenTest {
protected:
    // show() hands back a driver for the screen it put up, so a test assigns this again with each
    // screen it shows.
    UiDriver driver;

    // Whether the post is a forward rests on o_id: "0" marks an original. The other o_ fields are
    // filled either way, so an original also carries a quoted text that its screens must leave
    // out. There is no imgurl and no org here; tests that need them add the key to the result.
    static Json talk(int id, const std::string& message, const std::string& originalId = "0",
        const std::string& forwardCount = "4")
    {
        return {{"id", std::to_string(id)}, {"message", message}, {"userName", "王老师"}, {"userid", "t1"},
            {"time", "2014-05-06 10:20:30.0"}, {"comment_count", "2"}, {"forward_count", forwardCount},
            {"o_id", originalId}, {"o_username", "李家长"}, {"o_message", "原来的话[微笑]"},
            {"o_time", "2014-05-05 09:00:00.0"}};
    }

    // Ids run downwards, newest first: talks(100, 15) gives 100 to 86, so 86 is the cursor for the
    // page after it. Every text holds a tag directly before an emoticon code, which puts escaping
    // and picture replacement side by side.
    static Json talks(int from, int count)
    {
        Json items = Json::array();
        for (int id = from; id > from - count; --id)
            items.push_back(talk(id, "第" + std::to_string(id) + "条<b>[微笑]"));
        return page(items);
    }

    // The change callback is called by hand after the text is set, so the composer takes note of
    // the new text without any key events.
    static void type(DiscussionComposer& composer, const std::string& text)
    {
        composer.textView()->setText(text);
        composer.textViewDidChange(*composer.textView());
    }

    // A new post's composer, nothing written in it before.
    std::shared_ptr<TalkAddViewController> openComposer()
    {
        // The prefill lives in the user defaults, which outlast a screen, so it is emptied before
        // the composer comes up; text left there by a forward could otherwise stand in the new
        // post.
        platform::UserDefaults::standard().setString(TalkAddViewController::kPrefillKey, "");
        driver = show(std::make_shared<platform::ViewController>());
        auto composer = std::make_shared<TalkAddViewController>();
        navigation->pushViewController(composer, false);
        driver.finishAnimations();
        return composer;
    }

    // Gives null when the top screen is of another class, so callers assert the result before
    // using it. That assertion also proves that the navigation really happened.
    template<class Screen>
    std::shared_ptr<Screen> top() const
    {
        return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
    }
};

TEST_F(TalkScreensTest, HtmlTextsAreEscapedAndOnlyTableCodesBecomePictures)
{
    const auto& table = EmojiManager::sharedInstance().emojiTable();
    // Asserted first because at() throws for a missing key, which would end the test without
    // saying which code was absent.
    ASSERT_TRUE(table.count("[微笑]"));
    const std::string picture = table.at("[微笑]") + ".png";
    struct Case {
        std::string text;
        std::string html;
    };
    // In the second case the ampersand is escaped while the quotes and brackets of the picture
    // tags stand as they are. That holds only if the tags put in for the codes are not escaped
    // themselves, so the order of the two steps matters.
    for (const Case& c : std::vector<Case>{
             {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
             {"a&b [微笑][微笑]", "a&amp;b <img src=\"" + picture + "\" width='16' height='16'><img src=\"" + picture
                     + "\" width='16' height='16'>"},
             // An unknown code stays text; a code cannot smuggle markup in.
             {"[不存在] [<img src=x onerror=1>]", "[不存在] [&lt;img src=x onerror=1&gt;]"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TalkText::html(c.text), c.html);
    }
}

TEST_F(TalkScreensTest, ALongRunWithoutBlanksWrapsInsideTheTextWidthAsItWasMeasured)
{
    // The first three texts hold a long run with no blank to wrap at: 120 letters, an address with
    // characters that need escaping, and Chinese text running into a row of letters and a picture.
    // The last is short and shows that ordinary text passes the same checks.
    const std::string texts[]
        = {std::string(120, 'a'), "https://example.com/" + std::string(60, 'x') + "?q=1&r=<2>",
            "今天放学后请家长到校门口接孩子wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww[微笑]", "短的一句"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        platform::HtmlPage page(TalkText::page(text), TalkText::baseURL(), {});
        // The page is laid out here independently of pageHeight, so that the two heights can be
        // compared. The row height must be this one rounded up: a page 40.2 high needs 41, since
        // 40 would cut its last line.
        const double height = page.layout(TalkText::kTextWidth, 100);
        EXPECT_LE(page.size().width, TalkText::kTextWidth) << "nothing runs past the right edge";
        EXPECT_EQ(TalkText::pageHeight(TalkText::page(text), TalkText::kTextWidth), std::ceil(height))
            << "the row holds the whole text";
        // The page's text is what is left once entities are read. A literal entity in it would
        // mean that the <2> of the address had been escaped twice.
        EXPECT_EQ(page.text().find("&lt;"), std::string::npos);
    }
    // Tags and entities stay whole; only characters of text are followed by a break.
    EXPECT_EQ(
        TalkText::breakable("a<img src=\"x.png\">&lt;b "), "a\u200b<img src=\"x.png\">&lt;\u200bb\u200b ");
    // A closing mark keeps to the character before it.
    EXPECT_EQ(TalkText::breakable("合。好,"), "合。\u200b好,\u200b");
}

// Every page shown in the window, once the renderer answered for each.
std::vector<std::shared_ptr<platform::WebView>> shownPages(platform::View& root)
{
    std::vector<std::shared_ptr<platform::WebView>> pages;
    // The tree is walked with a stack of its own instead of recursion. The view added last is
    // visited first, so the pages do not come out in screen order and callers must not rely on
    // their positions.
    std::vector<platform::View*> pending{&root};
    while (!pending.empty()) {
        platform::View* v = pending.back();
        pending.pop_back();
        for (const auto& child : v->subviews()) {
            // The hidden flag is read from the web view itself. A page inside a hidden parent is
            // still listed, because children are walked whatever their parent's state.
            if (auto web = std::dynamic_pointer_cast<platform::WebView>(child); web && !web->isHidden())
                pages.push_back(web);
            pending.push_back(child.get());
        }
    }
    return pages;
}

// Checks that the pages under the window fit the views that hold them. The caller states how many
// pages it expects at least, and the screen must already be shown. A failed wait leaves just this
// helper, not the test that called it.
void expectEveryLineShows(UiDriver& driver, platform::Window& window, std::size_t pagesExpected)
{
    driver.layout();
    ASSERT_TRUE(MainLoopWait::until([&] {
        const auto pages = shownPages(window);
        // The count is tested first because all_of is true for an empty list: without it the wait
        // would end before a single web view had been made.
        return pages.size() >= pagesExpected
            && std::all_of(pages.begin(), pages.end(), [](const auto& web) { return web->page() != nullptr; });
    })); // the renderer's answers
    // Laid out once more now that the pages have arrived, so the frames compared below belong to
    // the finished layout.
    driver.layout();
    for (const auto& web : shownPages(window)) {
        // Half a point of leeway absorbs rounding between the page's measured height and the
        // view's frame; a missing line is far more than that.
        EXPECT_LE(web->page()->size().height, web->frame().height() + 0.5)
            << "a page of " << web->page()->text().size() << " bytes is cut at the foot of its view";
    }
    // The checker may report findings of a milder sort; just those it marks as failing in any case
    // count against the screen.
    for (const std::string& finding : platform::LayoutCheck::check(window))
        EXPECT_FALSE(platform::LayoutCheck::alwaysFails(finding)) << finding;
}

TEST_F(TalkScreensTest, TheLongestPostShowsEveryLineInItsRowItsForwardBoxAndTheDetail)
{
    // 140 characters: eight lines at the row's width.
    std::string longest;
    // The sentence is 16 UTF-16 units long, so the loop stops after nine of them at 144, and the
    // cut then brings the text to exactly 140.
    while (platform::Utf16::length(longest) < 140)
        longest += "今天放学后请家长到校门口接孩子。";
    longest = platform::Utf16::cut(longest, 140);
    // The non-zero o_id makes this a forward, and the quoted text is set to the same 140
    // characters. The row and the detail therefore each have two full-length pages to fit, which
    // is the count passed to the checks below.
    Json post = talk(9, longest, "5");
    post["o_message"] = longest;
    terminal.on("getdiscusslist", [&](const testsupport::ServiceCommand& command) {
        // The post is served for the first page alone; a later cursor gets an empty page, so the
        // same post cannot be added twice.
        return LoopbackReply::json(page(command.field("msgid") == "0" ? Json::array({post}) : Json::array()));
    });
    auto list = std::make_shared<TalkListViewController>();
    driver = show(list);
    settle();
    expectEveryLineShows(driver, *window, 2);
    saveScreenshot("talk-list-longest.png");

    auto detail = std::make_shared<TalkDetailStatusVC>();
    detail->setMsg(TalkInfo::fromDict(post));
    driver = show(detail);
    expectEveryLineShows(driver, *window, 2);
    saveScreenshot("talk-detail-longest.png");
}

TEST_F(TalkScreensTest, TheEmotionFolderIsCreatedAndFilledOnce)
{
    const std::string folder = TalkText::emotionDirPath();
    EXPECT_EQ(folder, platform::AppPaths::home() + "/Library/Emotions");
    EXPECT_TRUE(platform::FileSystem::exists(folder));
    EXPECT_EQ(TalkText::baseURL(), "file://" + folder + "/");
    const std::string token = EmojiManager::sharedInstance().emojiTable().at("[微笑]");
    // The result is the number of pictures copied by this call. The first fill must copy
    // something, so no earlier step of this test may fill the folder.
    EXPECT_GT(TalkText::fillEmotionFolder(), 0);
    EXPECT_TRUE(platform::FileSystem::exists(folder + "/" + token + ".png"));
    // A second fill copies nothing, and a picture already there is kept.
    ASSERT_TRUE(platform::FileSystem::writeAtomically(folder + "/" + token + ".png", "mine"));
    // The marker written above makes two mistakes visible at once: a fill that copies over
    // existing files would return more than zero and would also replace "mine" with the picture.
    EXPECT_EQ(TalkText::fillEmotionFolder(), 0);
    EXPECT_EQ(platform::FileSystem::readFile(folder + "/" + token + ".png"), "mine");
}

TEST_F(TalkScreensTest, PagesOfFifteenFillTheirDisplayTextsBeforeRowsAreMeasured)
{
    // The cursor picks the page: "0" gives 100 to 86, "86" gives the three posts 85 to 83, and
    // anything else gets an empty list. A wrong cursor therefore shows up as missing records.
    terminal.on("getdiscusslist", [](const testsupport::ServiceCommand& command) {
        if (command.field("msgid") == "0")
            return LoopbackReply::json(talks(100, 15));
        if (command.field("msgid") == "86")
            return LoopbackReply::json(talks(85, 3));
        return LoopbackReply::json(page(Json::array()));
    });
    auto list = std::make_shared<TalkListViewController>();
    driver = show(list);
    settle();
    driver.layout();
    auto asks = terminal.commands("getdiscusslist");
    ASSERT_EQ(asks.size(), 1u);
    // The map is compared as a whole, so a field too many fails just as a missing one does.
    EXPECT_EQ(asks[0].ownFields(),
        (std::map<std::string, std::string>{{"msgid", "0"}, {"page_size", "15"}, {"clazz_id", "101"}}));
    ASSERT_EQ(list->records().size(), 15u);
    for (const TalkInfo& post : list->records()) {
        EXPECT_GT(post.m_contentHeight, 0);
        // The posts' text ends in a tag followed by an emoticon code. The expected string is the
        // escaped tag with its breaks running straight into the picture, so it checks escaping,
        // breaking and replacement together.
        EXPECT_NE(
            post.m_strHtmlMessage.find(TalkText::breakable("&lt;b&gt;") + "<img src="), std::string::npos);
    }
    const auto cell = std::dynamic_pointer_cast<Talk_StatusCell>(
        list->cellForRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    // The row loads the record's stored page and takes the record's stored height. If it built
    // either anew, text and row height could drift apart.
    EXPECT_EQ(cell->label()->loadedHTML(), list->records()[0].m_strHtmlMessage);
    EXPECT_EQ(cell->label()->frame().height(), list->records()[0].m_contentHeight);
    EXPECT_EQ(cell->timeLB()->text(), "转发(4) 评论(2)");
    saveScreenshot("talk-list.png");

    // A full page shows the load-more row; every further page asks for fifteen after the last id.
    const platform::IndexPath more = platform::IndexPath::forRow(15, 0);
    ASSERT_TRUE(list->isLoadMoreRow(more));
    list->didSelectRowAtIndexPath(*list->tableView(), more);
    settle();
    asks = terminal.commands("getdiscusslist");
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].field("msgid"), "86");
    EXPECT_EQ(asks[1].field("page_size"), "15");
    // Fifteen records plus the three of the second page. Three is fewer than the fifteen asked
    // for, which tells the list that the board has ended, so the load-more row goes.
    EXPECT_EQ(list->records().size(), 18u);
    EXPECT_FALSE(list->showsLoadMoreRowNow());

    // A month change reloads the first page.
    platform::NotificationCenter::defaultCenter().post(TalkListViewController::kMonthChangedNotification);
    settle();
    EXPECT_EQ(terminal.commands("getdiscusslist").back().field("msgid"), "0");
}

// Twenty rows of posts of half a megabyte and a megabyte of emoji codes (a
// reply holds at most 8 MB, so they come in two pages): each post's page and
// height are built from the post cut to what a row shows, before its codes are
// looked for; the record keeps the whole post. The list opens, scrolls both
// ways and opens a post.
TEST_F(TalkScreensTest, TwentyRowsOfMegabytePostsBuildTheirPagesFromTheCutPost)
{
    // One code is 8 bytes in UTF-8, two brackets and two characters of three bytes each. Half a
    // megabyte is therefore 65536 codes and a megabyte twice as many, and both sizes come out
    // exactly.
    const auto codes = [](size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += "[微笑]";
        return text;
    };
    const std::string half = codes(512 * 1024), whole = codes(1024 * 1024);
    terminal.on("getdiscusslist", [&](const testsupport::ServiceCommand& command) {
        Json items = Json::array();
        const bool first = command.field("msgid") == "0";
        // The first page holds ids 100 to 86, fifteen posts of half a megabyte or 7.5 MB. The
        // second holds 85 to 81, five posts of one megabyte. Both stay under the limit for one
        // reply.
        for (int id = first ? 100 : 85; id > (first ? 85 : 80); --id)
            items.push_back(talk(id, first ? half : whole));
        return LoopbackReply::json(page(items));
    });
    auto list = std::make_shared<TalkListViewController>();
    driver = show(list);
    settle();
    ASSERT_EQ(list->records().size(), 15u);
    list->didSelectRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(15, 0));
    settle();
    ASSERT_EQ(list->records().size(), 20u);
    for (const TalkInfo& post : list->records()) {
        ASSERT_GE(post.m_strMessage.size(), half.size()) << "the record keeps the whole post";
        // The expected page is made from the cut text through the same public helpers. The cut is
        // measured in UTF-16 units, not bytes, so the size of the record says nothing about the
        // length of the page.
        const std::string cut = ShownText::cut(post.m_strMessage, TalkText::kMaxShownLength);
        EXPECT_LE(platform::Utf16::length(cut), TalkText::kMaxShownLength);
        EXPECT_EQ(post.m_strHtmlMessage, TalkText::page(cut));
        EXPECT_DOUBLE_EQ(post.m_contentHeight, TalkText::pageHeight(post.m_strHtmlMessage, TalkText::kTextWidth));
    }

    auto& table = *list->tableView();
    driver.layout();
    EXPECT_TRUE(UiMotion(driver).scrollToEndAndBack(table));
    for (const auto& cell : table.visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<Talk_StatusCell>(cell)) {
            // The posts of the first page are identical runs of one code, so after the scroll back
            // to the top the first record's page can stand for whichever rows are visible.
            EXPECT_EQ(row->label()->loadedHTML(), list->records()[0].m_strHtmlMessage);
        }
    }
    list->didSelectRowAtIndexPath(table, platform::IndexPath::forRow(0, 0));
    driver.finishAnimations();
    settle();
    auto detail = top<TalkDetailStatusVC>();
    ASSERT_NE(detail, nullptr);
}

TEST_F(TalkScreensTest, PicturesShowUnderTheirTextsAndAReusedRowHidesWhatItsPostLacks)
{
    Json withPicture = talk(3, "周六放风筝");
    withPicture["imgurl"] = "http://127.0.0.1:9/files/discuss/kite.png";
    Json forward = talk(2, "转给家里人看看", "3");
    forward["o_imgurl"] = "http://127.0.0.1:9/files/discuss/kite.png";
    // The three posts cover the three shapes of a row in turn: a picture of its own, a picture
    // inside the forward box, and neither.
    terminal.on("getdiscusslist", page(Json::array({withPicture, forward, talk(1, "没有图片")})));
    auto list = std::make_shared<TalkListViewController>();
    driver = show(list);
    settle();
    driver.layout();
    ASSERT_EQ(list->records().size(), 3u);
    // Cells and heights are asked from the list directly, so a row can be checked without
    // scrolling to it. The height comes from a separate call, and the checks below make sure that
    // it agrees with what the cell lays out.
    const auto row = [&](int index) {
        return std::dynamic_pointer_cast<Talk_StatusCell>(
            list->cellForRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(index, 0)));
    };
    const auto height = [&](int index) {
        return list->heightForRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(index, 0));
    };

    // The post's picture, fetched, under its text; the row makes room for it.
    auto cell = row(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->contentImage(), nullptr);
    EXPECT_FALSE(cell->contentImage()->isHidden());
    EXPECT_EQ(platform::RemoteImage::url(*cell->contentImage()), "http://127.0.0.1:9/files/discuss/kite.png");
    EXPECT_GT(cell->contentImage()->frame().y(), cell->label()->frame().maxY());
    // The cell's layout and the list's height calculation must agree: a picture ending below the
    // row height would run into the next row.
    EXPECT_LE(cell->contentImage()->frame().maxY(), height(0));
    EXPECT_EQ(cell->contentImage()->contentMode(), platform::ContentMode::ScaleAspectFit);

    // The same cell reused for a forward: the forwarded picture inside the box, none of its own.
    cell->setupCell(list->records()[1]);
    ASSERT_NE(cell->reView(), nullptr);
    EXPECT_FALSE(cell->reView()->isHidden());
    EXPECT_TRUE(cell->contentImage()->isHidden());
    ASSERT_NE(cell->reContentImage(), nullptr);
    EXPECT_FALSE(cell->reContentImage()->isHidden());
    // The picture is placed in the box's own coordinates, so it is held against the box's bounds.
    // The box is placed in the row, so its frame is held against the row height on the next line.
    EXPECT_LE(cell->reContentImage()->frame().maxY(), cell->reView()->bounds().height());
    EXPECT_LE(cell->reView()->frame().maxY(), height(1));
    // The box as the detail has it: 280 wide from x 30, its author in bold 16
    // and its whole time, seconds included, inside the box's edge.
    EXPECT_EQ(cell->reView()->frame().x(), 30);
    EXPECT_EQ(cell->reView()->frame().width(), 280);
    EXPECT_EQ(cell->reUsernameLabel()->font(), platform::Font::boldSystemFont(16));
    EXPECT_EQ(cell->reUsernameLabel()->frame(), platform::Rect(10, 4, 160, 22));
    EXPECT_EQ(cell->reTimeLabel()->text(), "2014-05-05 09:00:00");
    // Asked with ample room, the label reports the full width of its text. A frame narrower than
    // that would shorten the time.
    EXPECT_LE(cell->reTimeLabel()->sizeThatFits({1000, 1000}).width, cell->reTimeLabel()->frame().width())
        << "the time is cut short";
    EXPECT_LE(cell->reTimeLabel()->frame().maxX(), cell->reView()->bounds().width());
    ASSERT_NE(cell->fromLB(), nullptr);
    EXPECT_EQ(cell->fromLB()->text(), "") << "the row leaves its origin empty";

    // And for a plain post: neither the box nor a picture shows.
    cell->setupCell(list->records()[2]);
    EXPECT_TRUE(cell->reView()->isHidden()) << "a stale forward box stays out of sight";
    EXPECT_TRUE(cell->contentImage()->isHidden());
    // Without a picture and a box the row must be lower than the first one, which shows that the
    // height follows the post and is not one fixed value.
    EXPECT_LT(height(2), height(0));

    // The detail shows the post's picture between its text and the buttons.
    list->didSelectRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(0, 0));
    driver.runPending();
    driver.finishAnimations();
    auto detail = top<TalkDetailStatusVC>();
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->contentImageV(), nullptr);
    EXPECT_EQ(
        platform::RemoteImage::url(*detail->contentImageV()), "http://127.0.0.1:9/files/discuss/kite.png");
    // From top to bottom the order is text, picture, buttons. The two comparisons would fail if
    // the buttons were placed without counting the picture's height.
    EXPECT_GE(detail->contentImageV()->frame().y(), detail->label()->frame().maxY());
    EXPECT_GT(detail->forwardBN()->frame().y(), detail->contentImageV()->frame().maxY());
}

TEST_F(TalkScreensTest, AnEmptyPostIsToldByAToast)
{
    auto root = std::make_shared<platform::ViewController>();
    driver = show(root);
    auto composer = std::make_shared<TalkAddViewController>();
    navigation->pushViewController(composer, false);
    driver.finishAnimations();
    // A blank, a tab and a blank: text made of white space counts as empty, so the check must look
    // past mere length.
    type(*composer, " \t ");
    composer->send();
    EXPECT_EQ(driver.topAlert(), nullptr);
    EXPECT_TRUE(driver.showsOverlayText("发送内容不能为空"));
    // The refusal happens before anything is sent. The send button has to stay usable, or the
    // person could not send after writing something.
    EXPECT_TRUE(composer->sendItem()->isEnabled());
    EXPECT_TRUE(terminal.commands("adddiscuss").empty());
}

TEST_F(TalkScreensTest, AnEmoticonCodeShowsAsItsPictureInThePost)
{
    terminal.on("getdiscusslist", [](const testsupport::ServiceCommand& command) {
        return LoopbackReply::json(page(command.field("msgid") == "0" ? Json::array({talk(9, "春游[微笑]")}) : Json::array()));
    });
    auto list = std::make_shared<TalkListViewController>();
    driver = show(list);
    settle();
    driver.layout();
    const auto cell = std::dynamic_pointer_cast<Talk_StatusCell>(
        list->cellForRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    // The page is made away from this call and arrives later through the main loop. Until then
    // page() is null and there is nothing to ask for pictures.
    ASSERT_TRUE(
        MainLoopWait::until([&] { return cell->label()->page() != nullptr; })); // the renderer's answer
    const auto& shown = cell->label()->page();
    ASSERT_NE(shown, nullptr);
    const std::string token = EmojiManager::sharedInstance().emojiTable().at("[微笑]");
    // The row's page decodes its pictures off the main loop.
    EXPECT_TRUE(MainLoopWait::until([&] { return shown->picture(shown->resolve(token + ".png")) != nullptr; }));
    driver.layout();

    // The picture's colours show beside the text's greys.
    const auto pixels = platform::ViewRenderer::renderPixels(*cell->label(), 1);
    int coloured = 0;
    // Each pixel is alpha, red, green and blue from the top byte down. It counts as coloured when
    // it is more than half opaque and its strongest and weakest channels differ by more than 80.
    // 0xFFFFC800 has a spread of 255 and counts; the grey 0xFF808080 has a spread of 0 and does
    // not.
    for (const std::uint32_t v : pixels.argb) {
        const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        coloured += ((v >> 24) & 0xFF) > 128 && std::max({r, g, b}) - std::min({r, g, b}) > 80;
    }
    // At scale 1 a picture of 16 by 16 covers at most 256 pixels. Forty is enough to tell it from
    // stray coloured edges and leaves room for its transparent and grey parts.
    EXPECT_GT(coloured, 40);
}

TEST_F(TalkScreensTest, ForwardingPrefillsQuotesAndCountsOnlyOriginalPosts)
{
    terminal.on("adddiscuss", Json{{"result", 1}, {"desc", ""}});
    struct Case {
        const char* name;
        Json post;
        std::string prefill;
        std::string forwardedId;
        std::string countAfter;
    };
    // An original starts empty, sends its own id and goes from 4 to 5. A post that is itself a
    // forward is quoted behind "||", sends the id of the first post, 12, and keeps its 4. A
    // missing count becomes 1. With o_id missing the post's own id is sent, but the count stays.
    for (const Case& c :
        {Case{"original", talk(30, "好消息", "0", "4"), "", "30", "转发（5）"},
            Case{"forward of a forward", talk(31, "转一下", "12", "4"), "||王老师:转一下", "12", "转发（4）"},
            Case{"no count yet",
                [] {
                    Json post = talk(32, "新", "0");
                    post.erase("forward_count");
                    return post;
                }(),
                "", "32", "转发（1）"},
            Case{"no original named",
                [] {
                    Json post = talk(33, "无来源", "0", "4");
                    post.erase("o_id");
                    return post;
                }(),
                "", "33", "转发（4）"}}) {
        SCOPED_TRACE(c.name);
        auto detail = std::make_shared<TalkDetailStatusVC>();
        detail->setMsg(TalkInfo::fromDict(c.post));
        bool told = false;
        // The callback is expected in all four cases, also where the shown count does not change,
        // so it cannot be tied to the raising of the count.
        detail->onForwarded = [&] { told = true; };
        driver = show(detail);
        detail->forward();
        driver.finishAnimations();
        auto composer = top<TalkAddViewController>();
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->title(), "转发讨论");
        EXPECT_EQ(composer->textView()->text(), c.prefill);
        // The caret stands before the quote, so what the person types goes in front of the quoted
        // text.
        EXPECT_EQ(composer->textView()->selectedRange().location, 0u);
        // The added words matter for the cases with an empty prefill: without them the composer
        // would refuse the post as empty and send nothing.
        type(*composer, composer->textView()->text() + " 同意");
        composer->send();
        settle();
        // Commands pile up over the cases of the loop, so the last one belongs to the current
        // case.
        EXPECT_EQ(terminal.commands("adddiscuss").back().field("o_id"), c.forwardedId);
        EXPECT_TRUE(told);
        EXPECT_EQ(detail->forwardBN()->currentTitle(), c.countAfter);
    }
}

TEST_F(TalkScreensTest, ThePostNamesItsUploadedPictureAndARefusalKeepsTheScreen)
{
    // The picture is uploaded by its own command, and the name in this reply is what the post
    // later sends as picpath. The two steps depend on each other, so the test settles between
    // picking and sending.
    terminal.on("discusspic", Json{{"result", 1}, {"desc", ""}, {"picname", "talk-9.jpg"}});
    terminal.on("adddiscuss", Json{{"result", 0}, {"desc", "内容含有敏感词"}});
    platform::UserDefaults::standard().setString(TalkAddViewController::kPrefillKey, "");
    auto root = std::make_shared<platform::ViewController>();
    driver = show(root);
    // Although it is built with "abc", the composer takes the title of a new post and sends o_id
    // "0" below.
    auto composer = std::make_shared<TalkAddViewController>("abc");
    navigation->pushViewController(composer, false);
    driver.finishAnimations();
    EXPECT_EQ(composer->title(), "写讨论");
    auto picker = std::make_shared<platform::ImagePickerController>();
    platform::PickedMedia media;
    // Eight by eight pixels at four bytes each, all bytes alike: the smallest thing that still
    // passes for a picked photo.
    media.originalImage = platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 90));
    composer->didFinishPickingMedia(*picker, media);
    settle();
    EXPECT_EQ(composer->picName(), "talk-9.jpg");
    EXPECT_FALSE(composer->theImageView()->isHidden());
    type(*composer, "春游[微笑]");
    saveScreenshot("talk-composer.png");
    composer->send();
    EXPECT_FALSE(composer->sendItem()->isEnabled());
    // The second call comes while the first request is still under way. The check for a single
    // sent command below shows that it is dropped, so a quick double tap cannot post twice.
    composer->send();
    settle();
    auto sent = terminal.commands("adddiscuss");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ownFields(),
        (std::map<std::string, std::string>{{"content", "春游[微笑]"}, {"clazz_id", "101"}, {"picpath", "talk-9.jpg"},
            {"o_id", "0"}, {"username", "王老师"}, {"sendorigin", "a03"}}));
    // Refused: the service's words, the text kept, the screen stays and may send again.
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->message(), "内容含有敏感词");
    driver.answerAlert("确定");
    // Two seconds is longer than the delay after which a successful post closes the composer, so a
    // screen that is still there was really kept by the refusal.
    driver.advance(2);
    EXPECT_EQ(navigation->topViewController(), composer);
    EXPECT_EQ(composer->textView()->text(), "春游[微笑]");
    EXPECT_TRUE(composer->sendItem()->isEnabled());

    terminal.on("adddiscuss", Json{{"result", 1}, {"desc", ""}});
    composer->send();
    settle();
    EXPECT_TRUE(driver.showsOverlayText("发送信息成功"));
    // The button stays off after success. The screen remains for a moment, and another tap in that
    // time would send the post again.
    EXPECT_FALSE(composer->sendItem()->isEnabled());
    // The closing delay is pinned from both sides: at 1.4 seconds the composer is still on top,
    // and at 1.6 it is gone.
    driver.advance(1.4);
    EXPECT_EQ(navigation->topViewController(), composer);
    driver.advance(0.2);
    driver.finishAnimations();
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(TalkScreensTest, AnEmoticonGoesInAtTheCursorAsItsPictureAndDeletesWhole)
{
    auto composer = openComposer();
    auto editor = composer->richTextView();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isFirstResponder());
    editor->insertText("春游快乐");
    // The caret is put between the second and the third character, so an emoticon added at the end
    // of the text would be noticed.
    editor->setSelectedRange(platform::Utf16Range{2, 0});

    composer->addEmoticon();
    auto board = composer->faceBoard();
    // The board takes the keyboard's place as the editor's input view, while the editor stays the
    // one that receives the input.
    ASSERT_EQ(editor->inputView(), board);
    const std::string code = board->keys().front()->code;
    ASSERT_FALSE(code.empty());
    ASSERT_TRUE(EmojiManager::sharedInstance().emojiTable().count(code)) << code;
    board->faceButton(*board->keys().front());
    EXPECT_EQ(editor->text(), "春游" + code + "快乐") << "at the cursor, not at the end";
    EXPECT_EQ(editor->imageCount(), 1u) << "shown as its picture";
    // In the editor the picture takes up one position, so the caret moves from 2 to 3, while
    // text() gives the whole code back. Positions in the editor and positions in the text
    // therefore differ once a picture stands before them.
    EXPECT_EQ(editor->selectedRange().location, 3u);
    // The counter works on the text with its codes, not on what is seen: a code of four units
    // beside four characters leaves 140 - 8 = 132, although the picture looks like a single
    // character.
    EXPECT_EQ(composer->textnum()->text(),
        std::to_string(140 - platform::Utf16::length("春游" + code + "快乐")) + "字");
    saveScreenshot("talk-composer-emoticon.png");

    // The board's delete key takes the whole code, then one character.
    board->backFace();
    EXPECT_EQ(editor->text(), "春游快乐");
    EXPECT_EQ(editor->imageCount(), 0u);
    board->backFace();
    EXPECT_EQ(editor->text(), "春快乐");
    // Three characters are left, and 140 - 3 = 137: deleting has to update the counter just as
    // typing does.
    EXPECT_EQ(composer->textnum()->text(), "137字");
    // The keyboard's delete key too.
    editor->insertText(code);
    editor->deleteBackward();
    EXPECT_EQ(editor->text(), "春快乐");

    // A tap on the background puts the board away; the toggle then brings the board back.
    ASSERT_TRUE(driver.tapId("composer-background"));
    // Putting the board away ends the editing and clears the input view too. If the board stayed
    // set, the next touch in the text would bring it up in place of the keyboard.
    EXPECT_FALSE(editor->isFirstResponder());
    EXPECT_EQ(editor->inputView(), nullptr);
    EXPECT_EQ(composer->key_btn()->currentImage(), platform::Image::named(TwitterVC::kEmoticonIcon));
    composer->addEmoticon();
    EXPECT_EQ(editor->inputView(), board);
    EXPECT_TRUE(editor->isFirstResponder());

    // A code that would pass the limit is refused whole, never cut.
    editor->setText(std::string(138, 'a'));
    // 138 letters leave room for two more. The board's code must be longer than that for the
    // refusal to be put to the test; one of four units would make 142.
    editor->becomeFirstResponder();
    board->faceButton(*board->keys().front());
    EXPECT_EQ(editor->text(), std::string(138, 'a'));

    // What is sent is the text with its codes.
    terminal.on("adddiscuss", Json{{"result", 1}, {"desc", ""}});
    editor->setText("好" + code);
    // The text was set from code, so the composer is told of the change before sending. The
    // picture must turn back into its code on the way out.
    composer->textViewDidChange(*editor);
    composer->send();
    settle();
    ASSERT_EQ(terminal.commands("adddiscuss").size(), 1u);
    EXPECT_EQ(terminal.commands("adddiscuss").back().field("content"), "好" + code);
}

// The board's delete key works where the person left the caret: a character
// as the eye sees it (an emoji with its skin tone whole) or a picture goes, and
// the caret stays in its place, as the keyboard's delete key does.
TEST_F(TalkScreensTest, TheBoardsDeleteKeyTakesWhatIsBeforeTheCaretAndLeavesItThere)
{
    auto composer = openComposer();
    auto editor = composer->richTextView();
    ASSERT_TRUE(editor && editor->isFirstResponder());
    platform::Keyboard& keyboard = platform::Keyboard::sharedKeyboard();
    // The emoji with its skin tone is two code points and four UTF-16 units, but a single
    // character to the eye. Deleting by units or by code points would leave a fragment of it
    // behind.
    keyboard.type("春游👍🏽快乐");
    keyboard.moveCaret(platform::CaretMove::Left);
    keyboard.moveCaret(platform::CaretMove::Left); // before 快
    composer->addEmoticon();
    auto board = composer->faceBoard();
    ASSERT_TRUE(driver.tap(*board->keys().front())); // a picture before 快
    const std::string code = board->keys().front()->code;
    ASSERT_EQ(editor->text(), "春游👍🏽" + code + "快乐");

    struct Step {
        const char* left;
        size_t caret;
    };
    // The presses take the picture, the emoji, 游 and 春 in turn; the fifth finds nothing before the
    // caret and changes nothing. The caret drops from 6 to 2 at the emoji because its four units
    // go together, and the characters after the caret are left alone.
    for (const Step step : {Step{"春游👍🏽快乐", 6}, Step{"春游快乐", 2}, Step{"春快乐", 1},
             Step{"快乐", 0}, Step{"快乐", 0}}) {
        ASSERT_TRUE(driver.tap(*board->deleteButton()));
        EXPECT_EQ(editor->text(), step.left);
        EXPECT_EQ(editor->selectedRange().location, step.caret) << step.left;
        EXPECT_EQ(
            composer->textnum()->text(), std::to_string(140 - platform::Utf16::length(step.left)) + "字");
    }
    // Typing goes in where the deletes left the caret.
    keyboard.type("出");
    // The text alone would not show a misplaced caret after the deletes; a typed character landing
    // in front of the rest does.
    EXPECT_EQ(editor->text(), "出快乐");
}

TEST_F(TalkScreensTest, CommentsPageByGrowingCountsUntilAnEmptyPageAndReportThroughTheService)
{
    // Comments 60 down to 46 make a full first page of fifteen, cursor 46 brings the single
    // comment 3, and cursor 3 brings nothing.
    serveCommentPages(60, 46);
    auto list = std::make_shared<TalkCommentViewController>(7, false);
    driver = show(list);
    settle();
    driver.layout();
    auto asks = terminal.commands("getdiscusscommentlist");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].ownFields(), (std::map<std::string, std::string>{{"id", "7"}, {"msgid", "0"}, {"page_size", "15"}}));
    ASSERT_EQ(list->records().size(), 15u);
    saveScreenshot("talk-comments.png");
    const platform::IndexPath more = platform::IndexPath::forRow(15, 0);
    ASSERT_TRUE(list->isLoadMoreRow(more));
    list->didSelectRowAtIndexPath(*list->tableView(), more);
    settle();
    asks = terminal.commands("getdiscusscommentlist");
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].field("msgid"), "46");
    EXPECT_EQ(asks[1].field("page_size"), "30") << "the counter rose once before the page";
    // Fifteen and the one comment of the second page. Unlike the board, this list does not take a
    // short page for the last one.
    EXPECT_EQ(list->records().size(), 16u);
    ASSERT_TRUE(list->showsLoadMoreRowNow()) << "a further page with rows keeps the row";
    // The counter rose again with those rows; a page without rows ends the paging.
    list->didSelectRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(16, 0));
    settle();
    asks = terminal.commands("getdiscusscommentlist");
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[2].field("msgid"), "3");
    // The size is fifteen times the counter. It stands at 1 for the first page and rises to 2
    // before the second, giving 30. The rows of that page raise it to 3, and the next request to
    // 4, giving 60.
    EXPECT_EQ(asks[2].field("page_size"), "60");
    EXPECT_TRUE(driver.showsOverlayText("已没有更多数据"));
    EXPECT_FALSE(list->showsLoadMoreRowNow());
    EXPECT_EQ(list->records().size(), 16u);
    driver.advance(2);

    // A row's "举报" reports its comment through the service and says how it went.
    const auto cell = list->cellForRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(15, 0));
    // The comment's view sits in a tagged holder inside the cell, so it is reached through the tag
    // and then as the holder's first child.
    platform::View* holder = cell->contentView()->viewWithTag(DiscussionCommentRows::kBodyTag);
    ASSERT_NE(holder, nullptr);
    const auto body = std::dynamic_pointer_cast<FamilySchoolCell>(holder->subviews().front());
    ASSERT_NE(body, nullptr);
    for (const auto& [reply, toast] : {std::pair{Json{{"result", 1}}, "举报成功"}, std::pair{Json{{"result", 0}}, "举报失败"}}) {
        SCOPED_TRACE(toast);
        terminal.on("feedback", reply);
        body->reportBtnClicked();
        settle();
        // Row 15 is the sixteenth record, the comment with id 3 that came with the second page.
        // The report carries the comment's id, not its row or the id of the post.
        EXPECT_EQ(terminal.lastCommand().field("content"), "weiboComment:3");
        EXPECT_TRUE(driver.showsOverlayText(toast));
        // Two seconds pass so that the toast of this round does not linger into the check of the
        // next one.
        driver.advance(2);
    }

    // A pull-down starts the counter again.
    list->reloadFirstPage();
    settle();
    // After two further pages the size is back at fifteen, so the reload has to reset the counter
    // and not just empty the records.
    EXPECT_EQ(terminal.commands("getdiscusscommentlist").back().field("page_size"), "15");
    EXPECT_EQ(list->listPage(), 1);
}

TEST_F(TalkScreensTest, DraggingPastTheEndLoadsTheNextPageInTheBoardAndTheComments)
{
    terminal.on("getdiscusslist", [](const testsupport::ServiceCommand& command) {
        // Here any cursor other than "0" brings the short page of three, which is enough to end
        // the board's paging.
        return LoopbackReply::json(command.field("msgid") == "0" ? talks(100, 15) : talks(85, 3));
    });
    serveCommentPages(60, 46);
    struct ListCase {
        const char* command;
        std::function<std::shared_ptr<RecordListBase>()> make;
        const char* nextSize;
        bool rowStays; // a short further page ends the board's paging; only an empty one the comments'
    };
    // Both lists are run through the same gesture because they share a base class but page
    // differently: the board asks for fifteen again and stops at a short page, the comments ask
    // for 30 and go on until a page is empty.
    const std::vector<ListCase> lists
        = {{"getdiscusslist", [] { return std::make_shared<TalkListViewController>(); }, "15", false},
            {"getdiscusscommentlist", [] { return std::make_shared<TalkCommentViewController>(7, false); },
                "30", true}};
    for (const auto& [command, make, nextSize, rowStays] : lists) {
        SCOPED_TRACE(command);
        auto list = make();
        driver = show(list);
        settle();
        driver.layout();
        ASSERT_EQ(terminal.commands(command).size(), 1u);
        ASSERT_TRUE(list->showsLoadMoreRowNow());
        auto table = list->tableView();
        // At the end of the rows, then pulled up past it.
        table->setContentOffset(platform::Point{0, table->contentSize().height - table->bounds().height()});
        // The table already stands at its largest regular offset, the content height less the
        // visible height. Dragging up by 150 more therefore passes the end, which has to start the
        // next page without a tap on the row.
        UiMotion(driver).drag(*table, 0, -150);
        settle();
        driver.finishAnimations();
        const auto asks = terminal.commands(command);
        ASSERT_EQ(asks.size(), 2u) << "waited for the next page after the drag past the end";
        EXPECT_EQ(asks[1].field("page_size"), nextSize);
        // A cursor of "0" would mean that the drag had reloaded the first page instead of asking
        // for the next.
        EXPECT_NE(asks[1].field("msgid"), "0");
        EXPECT_EQ(list->showsLoadMoreRowNow(), rowStays);
    }
}

TEST_F(TalkScreensTest, ACommentWrittenFromTheDetailRaisesTheBoardRowsCount)
{
    // Both posts start with two comments, and this reply stays the same throughout the test. A 3
    // on the board can therefore come from the raise on the device alone, not from asking again.
    terminal.on("getdiscusslist", page(Json::array({talk(8, "家长会"), talk(7, "春游")})));
    terminal.on("getdiscusscommentlist", page(Json::array()));
    terminal.on("adddiscusscomment", Json{{"result", 1}, {"desc", ""}});
    auto list = std::make_shared<TalkListViewController>();
    driver = show(list);
    settle();
    list->didSelectRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(0, 0));
    driver.runPending();
    driver.finishAnimations();
    auto detail = top<TalkDetailStatusVC>();
    ASSERT_NE(detail, nullptr);
    detail->comment();
    driver.finishAnimations();
    settle();
    // The comment list opened from the detail leads on to the composer, so the sent comment has to
    // find its way back through two screens to the board's record.
    detail->commentVC()->newCommit();
    driver.finishAnimations();
    auto composer = top<TalkAddCommentVC>();
    ASSERT_NE(composer, nullptr);
    type(*composer, "收到");
    composer->send();
    settle();
    // Two seconds outlast the delay with which the comment composer closes itself, so the stack is
    // at rest before the test goes back to the board.
    driver.advance(2);
    driver.finishAnimations();
    EXPECT_EQ(detail->commentBN()->currentTitle(), "评论（3）");
    navigation->popToViewController(list.get(), false);
    driver.finishAnimations();
    driver.layout();
    // The record itself is raised, not just a label, so a row built anew later still shows the new
    // count.
    EXPECT_EQ(list->records()[0].commentCount(), "3");
    EXPECT_EQ(list->records()[1].commentCount(), "2") << "only the commented post";
    auto cell = std::dynamic_pointer_cast<Talk_StatusCell>(
        list->cellForRowAtIndexPath(*list->tableView(), platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->timeLB()->text(), "转发(4) 评论(3)");
}

TEST_F(TalkScreensTest, ASentCommentClosesTheComposerASecondLaterAndRaisesTheCount)
{
    terminal.on("getdiscusscommentlist", page(Json::array()));
    terminal.on("adddiscusscomment", Json{{"result", 1}, {"desc", ""}});
    auto detail = std::make_shared<TalkDetailStatusVC>();
    detail->setMsg(TalkInfo::fromDict(talk(8, "家长会")));
    driver = show(detail);
    detail->comment();
    driver.finishAnimations();
    settle();
    auto list = detail->commentVC();
    ASSERT_EQ(navigation->topViewController(), list);
    // Opening the comments stores the post's id under this key in the user defaults, and the
    // comment sent below carries the same id.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("tw_id"), "8");
    list->newCommit();
    driver.finishAnimations();
    auto composer = top<TalkAddCommentVC>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->title(), "发表评论");
    type(*composer, "收到");
    composer->send();
    EXPECT_FALSE(composer->sendItem()->isEnabled());
    settle();
    EXPECT_EQ(terminal.commands("adddiscusscomment").at(0).ownFields(),
        (std::map<std::string, std::string>{{"content", "收到"}, {"clazz_id", "101"}, {"forwardflag", "0"},
            {"id", "8"}, {"username", "王老师"}, {"sendorigin", "a03"}}));
    EXPECT_TRUE(driver.showsOverlayText("发送信息成功"));
    // As with a post, the button stays off between success and closing, so the comment cannot be
    // sent a second time while the composer is still in view.
    EXPECT_FALSE(composer->sendItem()->isEnabled());
    EXPECT_EQ(detail->commentBN()->currentTitle(), "评论（3）");
    // At 0.9 seconds the composer is still there and at 1.1 it is gone, which brackets the delay
    // of one second.
    driver.advance(0.9);
    EXPECT_EQ(navigation->topViewController(), composer);
    driver.advance(0.2);
    driver.finishAnimations();
    EXPECT_EQ(navigation->topViewController(), list);
    // The list asked again after the comment, once.
    EXPECT_EQ(terminal.commands("getdiscusscommentlist").size(), 2u);
    // The composer's "TalkAddCommentSuccess", from wherever it comes, reloads the list.
    platform::NotificationCenter::defaultCenter().post(TalkAddCommentVC::kTalkAddCommentSuccess);
    settle();
    EXPECT_EQ(terminal.commands("getdiscusscommentlist").size(), 3u);
    EXPECT_EQ(terminal.commands("getdiscusscommentlist").back().field("msgid"), "0");
}

TEST_F(TalkScreensTest, TheDetailReportsThePost)
{
    auto detail = std::make_shared<TalkDetailStatusVC>();
    Json post = talk(9, "一条", "5");
    // The post builder leaves the origin out, so it is added here for the label checked below.
    post["org"] = "Android客户端";
    detail->setMsg(TalkInfo::fromDict(post));
    driver = show(detail);
    EXPECT_NE(detail->reView(), nullptr);
    EXPECT_GT(detail->forwardBN()->frame().y(), detail->reView()->frame().maxY());
    // "来自" below the buttons: the forward button's x, 6 points under the comment button, its size.
    ASSERT_TRUE(detail->fromLB());
    EXPECT_EQ(detail->fromLB()->text(), "来自:Android客户端");
    const platform::Rect comment = detail->commentBN()->frame();
    EXPECT_EQ(detail->fromLB()->frame(),
        platform::Rect(
            detail->forwardBN()->frame().x(), comment.maxY() + 6, comment.width(), comment.height()));
    EXPECT_TRUE(driver.shows("来自:Android客户端"));
    saveScreenshot("talk-detail.png");
    // The third reply has no result at all and must be told as a failure, so a missing value may
    // not pass for success.
    for (const auto& [reply, toast] : {std::pair{Json{{"result", 1}}, "举报成功"},
             std::pair{Json{{"result", 0}}, "举报失败"}, std::pair{Json{{"desc", "?"}}, "举报失败"}}) {
        SCOPED_TRACE(toast);
        terminal.on("feedback", reply);
        detail->reportBtnClicked();
        settle();
        // The prefix differs from the one used for comments, and the id is the post's own 9, not
        // the 5 of the post it forwards.
        EXPECT_EQ(terminal.lastCommand().field("content"), "weiboDetail:9");
        EXPECT_TRUE(driver.showsOverlayText(toast));
        driver.advance(2);
    }
}

} // namespace

// The count arrives as text and goes back as text. The cases cover a missing and an empty value,
// ordinary numbers, trailing letters and both sides of the 64-bit limit.
TEST(TalkRaisedCountTest, ACountGoesUpByOneWithoutOverflowAndAnUnreadableOneStartsAtOne)
{
    // A text counts as a number only when all of it can be read, so "4x" starts at 1 and does not
    // become 5. "-1" is readable and gives 0. The largest signed 64-bit value stays as it is,
    // since adding one would overflow, and twenty nines do not fit at all and start at 1.
    const struct {
        std::optional<std::string> count;
        const char* raised;
    } cases[] = {
        {std::nullopt, "1"},
        {"", "1"},
        {"4", "5"},
        {"-1", "0"},
        {"4x", "1"},
        {"9223372036854775806", "9223372036854775807"},
        {"9223372036854775807", "9223372036854775807"},
        {"99999999999999999999", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TalkDetailStatusVC::raisedCount(c.count), c.raised) << c.count.value_or("(none)");
}

TEST_F(TalkScreensTest, TheListsTextHelpersAndRefreshTalkServeWhatTheDesignKeeps)
{
    // Each known code becomes its picture tag, twice as often as it stands; an unknown one stays.
    const std::string html = TalkListViewController::transformString("[微笑]好[微笑][没有这个]");
    // The search goes on one character past each find, so a tag is not counted twice. Two known
    // codes went in, so two tags must come out.
    size_t tags = 0;
    for (size_t at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 1))
        ++tags;
    EXPECT_EQ(tags, 2u) << html;
    EXPECT_NE(html.find("[没有这个]"), std::string::npos) << html;
    EXPECT_EQ(TalkDetailStatusVC::transformString("[微笑]好"), TalkListViewController::transformString("[微笑]好"));
    // An address runs up to the next blank with its query included, ftp counts as well as http,
    // and the results keep the order of the text.
    EXPECT_EQ(TalkDetailStatusVC::addHttpArr("看 http://a.cn/x?y=1 和 ftp://f.cn/z 吧"),
        (std::vector<std::string>{"http://a.cn/x?y=1", "ftp://f.cn/z"}));
    // A scheme is tried where a run of letters starts, not from inside it: a
    // megabyte of letters is read in one pass (and holds no address).
    EXPECT_TRUE(TalkDetailStatusVC::addHttpArr(std::string(1024 * 1024, 'h')).empty());
    // The run of letters begins at the first x, so the whole run is taken as the scheme and the
    // address is returned with its odd beginning.
    EXPECT_EQ(TalkDetailStatusVC::addHttpArr("xxhttp://a.cn"), std::vector<std::string>{"xxhttp://a.cn"});
    // The pair a post's measured text is made of: one picture, the text in 17 points.
    const auto [parser, text] = TalkListViewController::transformString2("春游[微笑]");
    EXPECT_EQ(parser.images().size(), 1u);
    // Two characters and one position for the picture, not the four units of its code, so the
    // measured text is as long as what is shown.
    EXPECT_EQ(text.length(), 3u);

    // "RefreshTalk" reads the first page again once "发讨论" was tapped.
    terminal.on("getdiscusslist", page(Json::array({talk(9, "一")})));
    auto list = std::make_shared<TalkListViewController>();
    driver = show(list);
    settle();
    platform::NotificationCenter::defaultCenter().post(TalkListViewController::kRefreshTalkNotification);
    settle();
    // The list has been shown and has loaded its first page, and the notification alone must not
    // make it ask again.
    EXPECT_EQ(terminal.commands("getdiscusslist").size(), 1u) << "not observed before 发讨论";
    // Opening the composer this way is what makes the list listen; the same notification posted
    // after it leads to the second request.
    list->addTalk_sqNotification();
    driver.finishAnimations();
    platform::NotificationCenter::defaultCenter().post(TalkListViewController::kRefreshTalkNotification);
    settle();
    ASSERT_EQ(terminal.commands("getdiscusslist").size(), 2u);
    EXPECT_EQ(terminal.commands("getdiscusslist").back().field("msgid"), "0");
}

TEST_F(TalkScreensTest, ThePostSitsOnTheBorderPictureAndAForwardInItsGreyBox)
{
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "a forward" : "an original post");
        auto detail = std::make_shared<TalkDetailStatusVC>();
        // Both posts carry a quoted text, so the box may appear on the strength of o_id alone: 12
        // brings it and "0" does not.
        detail->setMsg(TalkInfo::fromDict(forward ? talk(31, "转一下", "12") : talk(30, "好消息", "0")));
        driver = show(detail);
        // The post's background, stretched round its arrow, behind the whole post.
        ASSERT_NE(detail->mainViewBackView(), nullptr);
        auto frame = detail->mainViewBackView()->image();
        ASSERT_NE(frame, nullptr);
        // The caps mark the part of the picture that is not stretched, 130 from the left and 5
        // from the top. Other values would pull the arrow out of shape when the background grows
        // with the post.
        EXPECT_EQ(frame->leftCapWidth(), 130);
        EXPECT_EQ(frame->topCapHeight(), 5);
        const platform::Rect back = detail->mainViewBackView()->frame();
        EXPECT_LE(back.y(), detail->label()->frame().y());
        EXPECT_LT(back.maxY(), detail->forwardBN()->frame().y());
        // Frames can be compared with one another only inside the same parent, so this also backs
        // the comparisons around it.
        EXPECT_EQ(detail->mainViewBackView()->superview(), detail->label()->superview());
        if (!forward) {
            // An original gets no box at all, unlike a reused row of the list, which keeps its box
            // and hides it. Code that reaches for the box in the detail must allow for null.
            EXPECT_EQ(detail->reView(), nullptr);
            EXPECT_GE(back.maxY(), detail->label()->frame().maxY());
            continue;
        }
        // The forwarded post's box: white at 0.95 with a 0.5-point light grey border, on the background.
        ASSERT_NE(detail->reView(), nullptr);
        EXPECT_EQ(detail->reView()->backgroundColor(), platform::Color::white(0.95));
        EXPECT_EQ(detail->reView()->layer().borderWidth, 0.5);
        EXPECT_EQ(detail->reView()->layer().borderColor, platform::Color::lightGray());
        // With a box the background has to reach down to the box's foot and not just to the end of
        // the post's own text.
        EXPECT_GE(back.maxY(), detail->reView()->frame().maxY());
        saveScreenshot("talk-detail-forward.png");
    }
}
