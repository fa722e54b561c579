// Pages whose work grows faster than their size (HostilePages: selector
// matching that backtracks over the ancestors, floats laid out again at every
// level, formatting elements the parser reopens in every block). Each ends
// within the page's work: shown whole when it is within it, else cut or shown
// as its words under the notice.
#include "platform/web/PageWork.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "support/HostilePages.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

using namespace testsupport;

struct WorkedPage {
    std::shared_ptr<WebView> web;
    std::shared_ptr<HtmlPage> page;
};

// Opens the page in a web view of a phone's size and draws it.
WorkedPage openPage(const std::string& html)
{
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString(html, "");
    EXPECT_TRUE(MainLoopWait::until([&] { return web->page() != nullptr; })); // the renderer's answer
    (void)ViewRenderer::renderPixels(*web, 1);
    return {web, web->page()};
}

// What one step may spend past the bound: the call that crossed it.
constexpr long kStepSlack = 100000;

} // namespace

TEST(PageWork, HostilePagesEndWithinTheWorkOfAPage)
{
    enum class Shown { Whole, Words, Cut };
    struct Case {
        const char* what;
        std::string html;
        Shown shown;
    };
    const Case cases[] = {
        {"a descendant rule of seven parts over 120 nested divs",
            descendantRulePage(6, 120), Shown::Words},
        {"40 floats left open, six nested tables, 40 floats", floatsAroundTables(40, true, HtmlBounds::kMaxTableDepth), Shown::Words},
        {"five blocks of 120 nested floats with words at each level", nestedFloats(5, 120), Shown::Words},
        {"100 formatting elements open across a block's end, then 9,000 blocks",
            formattingAcrossBlocks(100, 9000), Shown::Cut},
        // Found by fuzzing: each '}' before the next '{' begins a rule whose
        // selectors are all the text up to that '{'. The sheet is left out.
        {"a style sheet read as selectors again at every '}'", sheetReadAgainAtEveryBrace(330) + "<p>最深处</p>",
            Shown::Words},
        // Cut where the reopened elements nest too deep, and what is left still
        // nests the elements it reopens 128 deep: its words.
        {"new formatting elements each round", newFormattingEachRound(12000), Shown::Words},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkedPage opened = openPage(c.html);
        ASSERT_NE(opened.page, nullptr);
        const HtmlPage& page = *opened.page;
        EXPECT_LE(page.mostWork(), PageWork::kMaxUnits + kStepSlack);
        const HtmlPage::Nesting built = page.nesting();
        EXPECT_LE(built.depth, HtmlBounds::kMaxBuiltDepth);
        EXPECT_LE(built.elements, HtmlBounds::kMaxItems + 100) << "what the parser built";
        const char* notice = c.shown == Shown::Whole ? ""
            : c.shown == Shown::Words                ? HtmlBounds::kFlattenedNotice
                                                     : HtmlBounds::kCutNotice;
        EXPECT_EQ(page.notice(), notice);
        if (c.shown != Shown::Whole) {
            EXPECT_EQ(page.text().rfind(notice, 0), 0u) << page.text().substr(0, 80);
        }
    }
}

TEST(PageWork, PagesJustWithinTheWorkShowWhole)
{
    const std::string cases[] = {
        descendantRulePage(2, 60),
        floatsAroundTables(40, false, HtmlBounds::kMaxTableDepth),
        nestedFloats(2, 10),
        formattingAcrossBlocks(3, 200),
    };
    for (const auto& html : cases) {
        SCOPED_TRACE(html.substr(0, 80));
        const WorkedPage opened = openPage(html);
        ASSERT_NE(opened.page, nullptr);
        EXPECT_EQ(opened.page->notice(), "");
        EXPECT_LE(opened.page->mostWork(), PageWork::kMaxUnits);
    }
}

TEST(PageWork, APageWhoseStyleSheetTheEngineCannotReadIsItsWords)
{
    // Found by fuzzing: the engine's media query reader throws on this sheet.
    const WorkedPage opened = openPage("<style>@media ({float: left; width: 4max-width: 400px) { .d1 p span "
                                   "{ display: block; float: right } }</style><p>通知正文</p>");
    ASSERT_NE(opened.page, nullptr);
    EXPECT_EQ(opened.page->notice(), HtmlBounds::kFlattenedNotice);
    EXPECT_NE(opened.page->text().find("通知正文"), std::string::npos);
    EXPECT_EQ(opened.page->text().find("float"), std::string::npos);
}

TEST(PageWork, TheWordsOfAPageOverItsWorkAreKept)
{
    const WorkedPage opened = openPage("<title>规则</title><style>p div div div div div div { color: red }</style>"
        + repeated("<div>", 120) + "<p>抽奖规则：每人一次</p>" + repeated("</div>", 120));
    ASSERT_NE(opened.page, nullptr);
    EXPECT_EQ(opened.page->notice(), HtmlBounds::kFlattenedNotice);
    const std::string text = opened.page->text();
    EXPECT_NE(text.find("抽奖规则：每人一次"), std::string::npos);
    EXPECT_EQ(text.find("color: red"), std::string::npos) << "a style sheet is no words";
}
