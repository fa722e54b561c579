// Pages whose work grows faster than their size (HostilePages: selector
// matching that backtracks over the ancestors, floats laid out again at every
// level, formatting elements the parser reopens in every block). Each ends
// within the page's work: shown whole when it is within it, else cut or shown
// as its words under the notice.
#include "platform/web/PageWork.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "support/HostilePages.h"
#include "support/MainLoopWait.h"
#include "support/OrdinaryPages.h"
#include "support/ThreadCheck.h"

#include <gtest/gtest.h>

#include <set>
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
    EXPECT_TRUE(MainLoopWait::until([&] { return web->page() != nullptr; }, MainLoopWait::kRendererAnswerTimeout));
    (void)ViewRenderer::renderPixels(*web, 1);
    return {web, web->page()};
}

// What one step may spend past the bound: the call that crossed it.
constexpr long kStepSlack = 100000;

} // namespace

#if HS_SIZE_BOUND_CASES
TEST(PageWork, HostilePagesEndWithinTheWorkOfAPage)
{
    struct Case {
        const char* what;
        std::string html;
        const char* notice; // and the words alone, unless the page was cut or shows as built
    };
    const Case cases[] = {
        {"a descendant rule of seven parts over 120 nested divs", descendantRulePage(6, 120),
            HtmlBounds::kTooMuchNotice},
        {"40 floats left open, six nested tables, 40 floats",
            floatsAroundTables(40, true, HtmlBounds::kMaxTableDepth), HtmlBounds::kTooMuchNotice},
        {"five blocks of 120 nested floats with words at each level", nestedFloats(5, 120),
            HtmlBounds::kTooMuchNotice},
        // The reopened elements counted as the parser keeps them (three alike):
        // within the page's items and work, it shows as built.
        {"100 formatting elements open across a block's end, then 9,000 blocks",
            formattingAcrossBlocks(100, 9000), ""},
        // Found by fuzzing: each '}' before the next '{' begins a rule whose
        // selectors are all the text up to that '{'. The sheet is left out.
        {"a style sheet read as selectors again at every '}'",
            sheetReadAgainAtEveryBrace(330) + "<p>最深处</p>", HtmlBounds::kFlattenedNotice},
        // Cut where the reopened elements nest too deep, and what is left still
        // reopens them in every block: its words, over its work.
        {"new formatting elements each round", newFormattingEachRound(12000), HtmlBounds::kTooMuchNotice},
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
        EXPECT_EQ(page.notice(), c.notice);
        EXPECT_EQ(page.text().rfind(c.notice, 0), 0u) << page.text().substr(0, 80);
    }
}
#endif

#if HS_SIZE_BOUND_CASES
// A tap changes the state of the tapped element and its ancestors four times
// (over, down, up, leave), and each change matches every element's selectors
// again and restyles what changed: the renderer judges the worst tap of every
// page, and a page whose worst tap is over a tap's work is its words before
// anyone taps it.
TEST(PageWork, APageOfHoverAndActiveRulesAnswersATapWithinItsWork)
{
    // Rules for the spans of a hovered or pressed div: a tap on any span
    // restyles every span at each of its four changes. Built, the hostile page
    // takes under a fifth of a page's work; its tap, the four restyles of
    // every span, several times a tap's.
    const std::string hostile = hoverRulesPage(40, 2600);
    const std::string ordinary = "<style>a:hover { color: red } a:active { color: blue }</style>"
                                 "<p>家长会通知</p><p><a href=\"http://example.com/next\">下一页</a></p>";
    struct Case {
        const char* what;
        std::string html;
        const char* notice;
    };
    for (const Case& c : {Case{"spans of hover and active rules", hostile, HtmlBounds::kTooMuchNotice},
             Case{"a link of hover and active rules", ordinary, ""}}) {
        SCOPED_TRACE(c.what);
        const WorkedPage opened = openPage(c.html);
        ASSERT_NE(opened.page, nullptr);
        EXPECT_EQ(opened.page->notice(), c.notice);
        // A tap anywhere, down the page, is within the work of a tap.
        const Size size = opened.page->size();
        for (double y = 1; y < size.height; y += std::max(1.0, size.height / 8)) {
            opened.page->tap(Point{size.width / 4, y});
            EXPECT_LE(opened.page->mostTapWork(), PageWork::kMaxTapUnits + kStepSlack);
        }
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(opened.page->notice(), c.notice) << "a tap left the page as it was";
    }

    // The engine's own page: built well within a page's work, and its worst
    // tap, judged, over a tap's, so it is its words before anyone taps.
    HtmlPage page(hostile, "", {});
    page.layout(320, 480);
    EXPECT_LE(page.mostWork(), PageWork::kMaxUnits / 4);
    EXPECT_EQ(page.notice(), "");
    page.judgeTaps();
    EXPECT_GT(page.worstTapWork(), PageWork::kMaxTapUnits);
    EXPECT_EQ(page.notice(), HtmlBounds::kTooMuchNotice);
    EXPECT_NE(page.text().find("抽奖规则：每人一次"), std::string::npos);
}
#endif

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
    EXPECT_EQ(opened.page->notice(), HtmlBounds::kUnreadableNotice);
    EXPECT_NE(opened.page->text().find("通知正文"), std::string::npos);
    EXPECT_EQ(opened.page->text().find("float"), std::string::npos);
}

TEST(PageWork, TheWordsOfAPageOverItsWorkAreKept)
{
    const WorkedPage opened = openPage("<title>规则</title><style>p div div div div div div { color: red }</style>"
        + repeated("<div>", 120) + "<p>抽奖规则：每人一次</p>" + repeated("</div>", 120));
    ASSERT_NE(opened.page, nullptr);
    EXPECT_EQ(opened.page->notice(), HtmlBounds::kTooMuchNotice);
    const std::string text = opened.page->text();
    EXPECT_NE(text.find("抽奖规则：每人一次"), std::string::npos);
    EXPECT_EQ(text.find("color: red"), std::string::npos) << "a style sheet is no words";
}

// Where a child stands among its siblings (:nth-child and its kin, "+" and "~")
// is looked up rather than counted at every question: each rule matches the
// children the engine's counting matches, among blanks between them and
// children of two tags.
TEST(PageWork, RulesOfWhereAChildStandsMatchTheirChildren)
{
    // 1 p, 2 p, 3 span, 4 p, 5 span, 6 p, 7 p: each a block 10 px high.
    const std::string children = "<p>一</p> <p>二</p>\n<span>三</span> <p>四</p> <span>五</span>\n\n<p>六</p> <p>七</p>";
    struct Case {
        const char* rule;
        std::set<int> lit;
    };
    const Case cases[] = {
        {"p:nth-child(even)", {2, 4, 6}},
        {"p:nth-child(odd)", {1, 7}},
        {"div.c > :nth-child(3n+1)", {1, 4, 7}},
        {"div.c > :nth-child(2n+5)", {5, 7}},
        {"div.c > :nth-child(4)", {4}},
        {"div.c > :first-child", {1}},
        {"div.c > :last-child", {7}},
        {"div.c > :nth-last-child(odd)", {1, 3, 5, 7}},
        {"p:nth-last-child(2)", {6}},
        {"span:first-of-type", {3}},
        {"p:last-of-type", {7}},
        {"p:nth-of-type(3)", {4}},
        {"span:nth-last-of-type(1)", {5}},
        {"div.c > :only-child", {}},
        {"p + p", {2, 7}},
        {"span + p", {4, 6}},
        {"span ~ p", {4, 6, 7}},
        {"p ~ span", {3, 5}},
        {"p:nth-child(2) ~ p:nth-last-child(odd)", {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const WorkedPage opened = openPage("<style>body { margin: 0 } div.c > * { display: block; height: 10px; "
                                           "margin: 0; padding: 0 } "
            + std::string(c.rule) + " { background: #ff0000 }</style><div class=c>" + children + "</div>");
        ASSERT_NE(opened.page, nullptr);
        ASSERT_EQ(opened.page->notice(), "");
        const auto pixels = ViewRenderer::renderPixels(*opened.web, 1);
        std::set<int> lit;
        for (int child = 1; child <= 7; ++child) {
            const std::uint32_t rgb = pixels.argb[std::size_t((child * 10 - 5) * pixels.width + 200)] & 0xffffff;
            if (rgb == 0xff0000)
                lit.insert(child);
            else
                EXPECT_EQ(rgb, 0xffffffu) << "child " << child;
        }
        EXPECT_EQ(lit, c.lit);
    }
}

#if HS_SIZE_BOUND_CASES
// A score sheet styled as a spreadsheet exports it (striped rows, a header, a
// first and a last row) takes work as its rows do, in building it and in a
// tap: three times the rows, about three times the work, not nine.
TEST(PageWork, AStyledScoreSheetsWorkGrowsAsItsRows)
{
    long work[2] = {}, tapWork[2] = {};
    const int rows[2] = {1000, 3000};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(std::to_string(rows[i]) + " rows");
        HtmlPage page(testsupport::styledScoreSheet(rows[i], 5), "", {});
        page.judgeTaps();
        page.layout(320, 480);
        EXPECT_EQ(page.notice(), "");
        work[i] = page.mostWork();
        tapWork[i] = page.worstTapWork();
        // A row's tap, and the last row's, within what the worst was judged.
        for (const double y : {30.0, page.size().height - 5}) {
            page.tap(Point{20, y});
            EXPECT_LE(page.mostTapWork(), tapWork[i]);
        }
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(page.notice(), "");
    }
    EXPECT_LE(work[1], 4 * work[0]);
    EXPECT_LE(tapWork[1], 4 * tapWork[0]);
    EXPECT_LE(tapWork[1], PageWork::kMaxTapUnits / 2) << "a tap's work well within its bound";
}
#endif

#if HS_SIZE_BOUND_CASES
namespace {

// A list of `items` after a box to tick, under a rule of where an item stands
// after another ("~").
std::string siblingRuleList(const std::string& rule, int items)
{
    std::string html = "<style>ul { margin: 0 } li { height: 20px } " + rule
        + " { color: #c00000 }</style><ul><input type=checkbox>";
    for (int i = 1; i <= items; ++i)
        html += "<li>第" + std::to_string(i) + "项</li>";
    return html + "</ul>";
}

// Lists nested `depth` deep, each item a line of words, under rules of a hovered item.
std::string nestedHoverList(int depth)
{
    return "<style>li:hover { color: #c00000 } li:hover > ul { background: #eeeeee }</style>"
        + repeated("<ul><li>一层", depth) + repeated("</li></ul>", depth);
}

} // namespace

// "a ~ b" is answered from the first sibling that matches a (found once for
// the children as they are, and again after a change of state when a follows
// one): a rule a seldom matches costs as the list's length, in building the
// page and in its worst tap, counted in units.
TEST(PageWork, ASiblingRuleCostsAsTheListsLength)
{
    const char* rules[] = {"li:last-child ~ li", "li:nth-last-child(2) ~ li", "li:nth-last-of-type(3) ~ li",
        "li:hover ~ li", "input:checked ~ li"};
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        long work[2] = {}, tapWork[2] = {};
        const int items[2] = {300, 3000};
        for (int i = 0; i < 2; ++i) {
            HtmlPage page(siblingRuleList(rule, items[i]), "", {});
            page.judgeTaps();
            page.layout(320, 480);
            ASSERT_EQ(page.notice(), "") << items[i] << " items";
            work[i] = page.mostWork();
            tapWork[i] = page.worstTapWork();
        }
        EXPECT_LE(work[1], PageWork::kMaxUnits / 2);
        EXPECT_LE(tapWork[1], PageWork::kMaxTapUnits);
        // Ten times the items: about ten times the units, not a hundred.
        EXPECT_LE(work[1], 13 * work[0]) << work[0] << " then " << work[1];
        EXPECT_LE(tapWork[1], 13 * tapWork[0]) << tapWork[0] << " then " << tapWork[1];
    }
}

// A page shown as built stays so at any tap: its worst tap was judged before
// it was shown, and every tap a person can make is within it. A list of a
// sibling rule that follows a state and lists nested deep (shown, or its words
// before anyone taps), tapped down the page: on the first and the last line,
// and lines between (each tap restyles, so not every one).
TEST(PageWork, NoTapTurnsAPageShownAsBuiltIntoItsWords)
{
    struct Case {
        const char* what;
        std::string html;
        int taps; // down the page, evenly from the first line to the last
    };
    const Case cases[] = {
        {"600 items under li:hover ~ li", siblingRuleList("li:hover ~ li", 600), 41},
        {"lists nested 400 deep", nestedHoverList(400), 41},
        {"lists nested 100 deep", nestedHoverList(100), 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkedPage opened = openPage(c.html);
        ASSERT_NE(opened.page, nullptr);
        HtmlPage& page = *opened.page;
        const std::string notice = page.notice();
        if (page.fallback()) {
            EXPECT_EQ(notice, HtmlBounds::kTooMuchNotice) << "its words before anyone taps";
            continue;
        }
        // The renderer's verdict, judged again here on the page as shown.
        page.judgeTaps();
        ASSERT_FALSE(page.fallback());
        const long worst = page.worstTapWork();
        EXPECT_LE(worst, PageWork::kMaxTapUnits);
        const Size size = page.size();
        for (int i = 0; i < c.taps; ++i)
            for (const double x : {10.0, size.width / 2}) {
                const double y = 5 + i * (size.height - 10) / (c.taps - 1);
                page.tap(Point{x, y});
                ASSERT_LE(page.mostTapWork(), worst) << "tap at " << x << ", " << y;
            }
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(page.notice(), notice) << "every tap left the page as it was";
        EXPECT_FALSE(page.fallback());
    }
}
#endif
