// The article page: the entry first, then the reply's title, time, body (only
// "&nbsp;" turned into blanks), picture and their offsets, and the stored
// article without a network.
#include "NewsScreenFixture.h"

#include "clients/news/FADiskCache.h"
#include "news/ZXContentViewController.h"

#include "platform/foundation/FileSystem.h"
#include "platform/render/TextUtf.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "support/BuildPaths.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

constexpr const char* kArticlePath = "/cms/client/getinfodetail";

// Opens the article page on the news fixture's local server; each test sets `article`, the reply,
// before it calls open().
class ArticlePageTest : public NewsScreenTest {
protected:
    // Shows a new page for `id` and returns once its requests have settled, so tests can read
    // final text and frames. `expectedRequests` is the running total for the article path within
    // the test, not the count for this opening: a second opening passes 2. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    UiDriver open(const std::string& id = "0012", size_t expectedRequests = 1)
    {
        ZXItem item;
        item.msg_id = id;
        // Differs from the titles in the replies, so a test can tell whether the entry or the
        // reply is showing.
        item.msg_title = "列表里的标题";
        item.msg_time = "2026-09-01";
        screen = std::make_shared<ZXContentViewController>();
        screen->setDict(item);
        UiDriver ui = show(screen);
        EXPECT_TRUE(waitForRequests(kArticlePath, expectedRequests));
        EXPECT_TRUE(testsupport::settleRequests());
        ui.finishAnimations();
        return ui;
    }
    double separatorTop() const { return screen->separator()->frame().y(); }

    // Replaced by each open(), so what a later page shows without a reply cannot come from the
    // earlier controller.
    std::shared_ptr<ZXContentViewController> screen;
};

TEST_F(ArticlePageTest, TheBodyTurnsOnlyNbspIntoBlanks)
{
    // Each entity gives one blank and runs are not collapsed. Tags, other entities and "&nbsp"
    // without its semicolon stay as they are.
    const std::vector<std::pair<std::string, std::string>> cases = {{"a&nbsp;&nbsp;b", "a  b"},
        {"<b>粗</b> &amp; &lt;", "<b>粗</b> &amp; &lt;"}, {"&nbsp", "&nbsp"}, {"&nbsp;&nbsp;&nbsp;", "   "}};
    for (const auto& [content, shown] : cases)
        EXPECT_EQ(ZXContentViewController::bodyText(content), shown) << content;
}

TEST_F(ArticlePageTest, AReplyFillsThePageWithItsPictureBelowTheSeparator)
{
    article = {{"result", 1}, {"info_title", "全市中小学开展读书月活动"}, {"info_time", "2026-09-02 10:00"},
        {"info_content", "第一段&nbsp;开始。\n第二段。\n\n第四段。"},
        {"info_image", "null/upload/null-a.jpg"}};
    const std::string png
        = platform::FileSystem::readFile(std::string(testsupport::buildResourceDirectory()) + "/redpoint.png")
              .value_or("");
    // Served at the rewritten address: both "null" parts of the reply's image path become "cms",
    // so the request count below also proves the rewriting.
    news.route("GET", "/cms/upload/cms-a.jpg",
        [png](const auto&) { return testsupport::LoopbackReply::text(png, "image/png"); });
    UiDriver ui = open();
    EXPECT_EQ(
        lastRequest(kArticlePath).form(), (platform::FormFields{{"msg_id", "0012"}, {"site_id", "1002901"}}));
    EXPECT_EQ(screen->titleLabel()->text(), "全市中小学开展读书月活动");
    EXPECT_EQ(screen->dateLabel()->text(), "2026-09-02 10:00");
    EXPECT_EQ(screen->textView()->text(), "第一段 开始。\n第二段。\n\n第四段。");
    ASSERT_EQ(screen->pictures().size(), 1u);
    const auto& picture = *screen->pictures()[0];
    EXPECT_EQ(picture.frame(), platform::Rect(10, separatorTop() + 10, 300, 200));
    EXPECT_EQ(
        ZXContentViewController::pictureURL("null/upload/null-a.jpg"), news.url() + "/cms/upload/cms-a.jpg");
    // The picture starts 10 below the separator and is 200 high, so the text begins right at its
    // lower edge, at 210.
    EXPECT_EQ(screen->textView()->frame().y(), separatorTop() + 210);
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().height, screen->textView()->frame().maxY());
    EXPECT_EQ(requests("/cms/upload/cms-a.jpg"), 1u) << "the picture is asked at its address";
    EXPECT_TRUE(MainLoopWait::until([&] { return picture.image() != nullptr; })) << "and shown";
    saveScreenshot("news-article.png");
}

// The body is justified: a line that wraps fills the width with its room shared
// among all its gaps, so the one blank of a Chinese line stays about a blank wide.
TEST_F(ArticlePageTest, AJustifiedLineDoesNotOpenUpItsOneBlank)
{
    // The Latin word does not fit after the first line's characters: that line
    // wraps before it with some thirty points of room.
    const std::string body = "本月起 全市中小学开展读书月活动readingmonthactivities";
    article = {{"result", 1}, {"info_title", "读书月"}, {"info_time", "2026-09-02"}, {"info_content", body}};
    UiDriver ui = open();
    const platform::TextView& text = *screen->textView();
    ASSERT_EQ(text.text(), body);
    // Caret offsets count UTF-16 units, not UTF-8 bytes: the blank is at 3, where the byte offset
    // would be 9, and the Latin word starts at 16.
    const size_t blank = platform::TextUtf::toUtf16("本月起").size();
    const size_t wordStart = platform::TextUtf::toUtf16("本月起 全市中小学开展读书月活动").size();
    ASSERT_GT(text.caretRect(wordStart).y(), text.caretRect(0).y()) << "the word starts the second line";
    // The distance between the carets on either side of the blank, so it includes whatever
    // justification added there.
    const double blankWidth = text.caretRect(blank + 1).x() - text.caretRect(blank).x();
    const platform::Font& font = text.font();
    // Measuring the same two characters with and without the blank leaves the blank's own width.
    const double naturalBlank = platform::TextMeasure::measure("读 书", font).width
        - platform::TextMeasure::measure("读书", font).width;
    // Sixteen characters have fifteen gaps, so some thirty spare points add about two to each. The
    // margin of 4 allows that, but not all thirty landing on the one blank.
    EXPECT_LT(blankWidth, naturalBlank + 4)
        << "a blank of " << naturalBlank << " opened up to " << blankWidth;
    // The line still fills the width: its last character ends at the text's right edge.
    const size_t lastCharacter = wordStart - 1;
    // The caret at `wordStart` is already on the second line, so the first line's end is found
    // from its last character's left edge plus that character's width.
    const double lineEnd
        = text.caretRect(lastCharacter).x() + platform::TextMeasure::measure("动", font).width;
    EXPECT_GT(lineEnd, text.bounds().width() - 10);
    saveScreenshot("news-article-justified.png");
}

TEST_F(ArticlePageTest, WithoutAPictureOrATitleThePageSaysSo)
{
    // An empty string and a JSON null must both count as no picture.
    for (const Json& image : {Json(""), Json(nullptr)}) {
        SCOPED_TRACE(image.dump());
        article
            = {{"result", 1}, {"info_time", "2026-09-02"}, {"info_content", "正文"}, {"info_image", image}};
        // The count carries over between the two rounds, so each waits for one request more than
        // were made so far.
        open("1", requests(kArticlePath) + 1);
        EXPECT_TRUE(screen->pictures().empty());
        // Without a picture the text starts 9 below the separator, not 210.
        EXPECT_EQ(screen->textView()->frame().y(), separatorTop() + 9);
        EXPECT_EQ(screen->titleLabel()->text(), "") << "the reply's title replaces the entry's";
    }
}

TEST_F(ArticlePageTest, WithoutANetworkAnArticleReadBeforeShowsInFull)
{
    article = {{"result", 1}, {"info_title", "存下的文章"}, {"info_time", "2026-09-02"},
        {"info_content", "离线也能读"}};
    open("0012");
    // The online opening stored the reply under the id as text, leading zeros included; the
    // offline openings below depend on this.
    EXPECT_TRUE(FADiskCache::objectForKey("getinfodetail_0012"));
    // From here on the server drops each article request without a reply, so the text can come
    // only from the store or the list entry.
    news.route(
        "POST", kArticlePath, [](const auto&) { return testsupport::LoopbackReply::closeConnection(); });
    open("0012", 2);
    EXPECT_EQ(screen->titleLabel()->text(), "存下的文章");
    EXPECT_EQ(screen->textView()->text(), "离线也能读");
    // Another id that reads as the same number is another article: the entry stays.
    open("12", 3);
    // "12" has nothing stored under its own key, so the entry's title remains and the body is
    // empty. Comparing ids as numbers would wrongly show the article of "0012".
    EXPECT_EQ(screen->titleLabel()->text(), "列表里的标题");
    EXPECT_EQ(screen->textView()->text(), "");
}

} // namespace
