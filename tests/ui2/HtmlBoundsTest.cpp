// Pages are held to what the page engine can take before it sees them: markup
// nested too deeply is flattened and a page too large is cut, each with a
// notice at the top; ordinary pages pass untouched.
#include "platform/web/HtmlBounds.h"
#include "platform/crypto/Base64.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "support/HostilePages.h"
#include "support/HostilePictures.h"
#include "support/MainLoopWait.h"
#include "support/ThreadCheck.h"

#include <gtest/gtest.h>

#include <string>

using platform::HtmlBounds;
using platform::HtmlPage;

namespace {

std::string boundsRepeated(const std::string& piece, int times)
{
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

#if HS_SIZE_BOUND_CASES
std::string boundsTable(int rows, int columns)
{
    std::string row = "<tr>";
    for (int c = 0; c < columns; ++c)
        row += "<td>c" + std::to_string(c) + "</td>";
    row += "</tr>";
    std::string html = "<html><body><table>";
    for (int r = 0; r < rows; ++r)
        html += row;
    return html + "</table><p>END</p></body></html>";
}
#endif

// Opens the page in a web view of a phone's size and draws what is in sight.
std::shared_ptr<HtmlPage> openBoundedPage(const std::string& html)
{
    auto web = std::make_shared<platform::WebView>(platform::Rect(0, 0, 320, 480));
    web->loadHTMLString(html, "");
    EXPECT_TRUE(MainLoopWait::until([&] { return web->page() != nullptr; }, MainLoopWait::kRendererAnswerTimeout));
    EXPECT_GT(web->page()->size().height, 0);
    const auto pixels = platform::ViewRenderer::renderPixels(*web, 1);
    EXPECT_EQ(pixels.width, 320);
    return web->page();
}

// The notices as a person reads them at the top of the page.
constexpr const char* kFlattened = "此页面层次过深，部分排版已简化。";
constexpr const char* kCut = "此页面内容过多，只显示了前面的部分。";

} // namespace

TEST(HtmlBounds, OrdinaryPagesPassUntouched)
{
    const std::string pages[] = {
        R"(<!DOCTYPE html><html><head><title>通知</title><style>p > b { color: red }</style>
<script>if (a < b && c > d) document.write("<div><div><div>");</script></head>
<body><!-- <div> <div> --><h1>家长会</h1><p>一<p>二<ul><li>甲<li>乙</ul>
<img src="x.png" alt="a > b"><br/><a href='y.html' title="<b>">下一页</a> 1 < 2</body></html>)",
        // Unclosed list items, paragraphs and cells close each other, as browsers read them.
        "<ul>" + boundsRepeated("<li>item", 2 * HtmlBounds::kMaxDepth) + "</ul>",
        "<table>" + boundsRepeated("<tr><td>a<td>b", 2 * HtmlBounds::kMaxDepth) + "</table>",
        boundsRepeated("<p>para", 2 * HtmlBounds::kMaxDepth),
        boundsRepeated("<div>", HtmlBounds::kMaxDepth) + "deep"
            + boundsRepeated("</div>", HtmlBounds::kMaxDepth),
        "",
        // Spans as tables use them, attributes as elements carry them, blanks
        // where they show as written.
        "<table><tr><td colspan=\"2\" rowspan=3>合并</td><th COLSPAN=' 12'>a</th></tr>"
            + boundsRepeated("<tr><td>b<td rowspan=2>c</tr>", 40) + "</table>",
        R"html(<a id="i" class="c" href="h" title="t" target="_blank" rel="r" style="color: red" data-a="1" data-b="2"
onclick="x()" lang="zh" dir="ltr" tabindex="1" accesskey="k" name="n" hidden>link</a>)html",
        "<pre>a    b\n\n\n    c</pre><textarea>  x\n\n  y</textarea>",
        "<p style=\"white-space: pre-wrap\">a    b</p>",
    };
    for (const auto& html : pages) {
        const auto bounded = HtmlBounds::apply(html);
        EXPECT_EQ(bounded.notice, "") << html.substr(0, 60);
        EXPECT_EQ(bounded.html, html);
    }
}

TEST(HtmlBounds, DeepMarkupIsFlattenedAndItsTextKept)
{
    const int depth = HtmlBounds::kMaxDepth;
    const auto bounded = HtmlBounds::apply("<body>" + boundsRepeated("<div>", depth + 2) + "deep"
        + boundsRepeated("</div>", depth + 2) + "<p>after</p></body>");
    EXPECT_EQ(bounded.notice, kFlattened);
    // The body and the divs up to the limit stay; the two beyond it and their end tags go.
    const std::string notice
        = "<div style=\"background-color: #fff3cd; color: #664d03; padding: 8px; margin: 0 0 8px 0;"
          " font-size: 14px\">"
        + std::string(HtmlBounds::kFlattenedNotice) + "</div>";
    EXPECT_EQ(bounded.html,
        "<body>" + notice + boundsRepeated("<div>", depth - 1) + "deep" + boundsRepeated("</div>", depth - 1)
            + "<p>after</p></body>");
}

#if HS_SIZE_BOUND_CASES
TEST(HtmlBounds, HostilePagesOpenFlattenedOrCutWithTheNotice)
{
    struct Case {
        const char* what;
        std::string html;
        const char* notice;
    };
    // 100,000 deep is beyond the page's budget as well: cut, and flattened up to the cut.
    const int deep = 100000;
    const int flat = 5000;
    const Case cases[] = {
        {"divs", boundsRepeated("<div>", deep) + "最深处" + boundsRepeated("</div>", deep),
            kCut},
        {"inline tags", boundsRepeated("<b><i>", deep / 2) + "最深处", kCut},
        {"tables", boundsRepeated("<table><tr><td>", 20000) + "最深处", kCut},
        {"divs within the budget", boundsRepeated("<div>", flat) + "最深处" + boundsRepeated("</div>", flat),
            kFlattened},
        {"unclosed spans within the budget", boundsRepeated("<span>", flat) + "最深处",
            kFlattened},
        {"tables within the budget", boundsRepeated("<table><tr><td>", flat / 3) + "最深处",
            kFlattened},
        // Read as the engine's parser reads tags: a quote in a name is part of it, and
        // a '>' inside a quoted value does not end the tag.
        {"tables after a quote in a tag's name",
            "<table><tr><td><table\"<tr><td>" + boundsRepeated("<table><tr><td>", flat / 3) + "最深处",
            kFlattened},
        {"tables after a comment that closes at once",
            "<!-->" + boundsRepeated("<table><tr><td>", flat / 3) + "<!--->最深处", kFlattened},
        {"tables with a '>' in a quoted value",
            boundsRepeated("<table title=\"a>b\"><tr><td>", flat / 3) + "最深处", kFlattened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto page = openBoundedPage(c.html);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->notice(), c.notice);
        const std::string text = page->text();
        EXPECT_EQ(text.rfind(c.notice, 0), 0u) << text.substr(0, 80); // at the top
        EXPECT_EQ(text.find("最深处") != std::string::npos, std::string_view(c.notice) == kFlattened);
    }
}
#endif

#if HS_SIZE_BOUND_CASES
TEST(HtmlBounds, AHugeTableShowsWhatFitsWithTheNotice)
{
    const std::string huge = boundsTable(4000, 50);
    EXPECT_EQ(HtmlBounds::apply(huge).notice, kCut);
    // What fits shows as a page: whole rows at the top, laid out off the main loop.
    const auto page = openBoundedPage(huge);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->notice(), kCut);
    EXPECT_EQ(page->fallback(), std::nullopt);
    const std::string text = page->text();
    EXPECT_NE(text.find("c49"), std::string::npos); // whole rows at the top
    EXPECT_EQ(text.find("END"), std::string::npos); // the tail is cut
    EXPECT_GT(page->size().height, 480);

    // A table within the bounds shows whole.
    const auto small = openBoundedPage(boundsTable(100, 10));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->notice(), "");
    EXPECT_NE(small->text().find("END"), std::string::npos);
}
#endif

TEST(HtmlBounds, WhatTheEngineBuildsIsBoundedWhateverTheEndTagsSay)
{
    struct Case {
        const char* what;
        std::string html;
        const char* notice = kFlattened;
    };
    const Case cases[] = {
        // "</td>" inside a table that has no cell yet closes nothing: each step
        // nests one more table (411 bytes at 18 steps laid out for 50 s).
        {"cells ended inside the next table",
            "<table><tr><td>" + boundsRepeated("<table></td><tr><td>x", 18)},
        {"the same, two thousand deep", "<table><tr><td>" + boundsRepeated("<table></td><tr><td>x", 2000)},
        // An end tag of a span never closes past a div.
        {"spans ended past a div", boundsRepeated("<span><div>x</span>", 2000)},
        // A list item's end never closes past a list inside it.
        {"list items ended past a list", boundsRepeated("<ul><li>x<ul></li>", 2000)},
        // The end of the body closes nothing: what follows goes on inside.
        {"divs after the body's end", boundsRepeated(boundsRepeated("<div>", 100) + "x</body>", 40)},
        // A style sheet makes any element a table.
        {"divs shown as tables",
            "<style>div { display: table }</style>" + boundsRepeated("<div>", 40) + "x"
                + boundsRepeated("</div>", 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.html.size(), 64000u);
        const auto page = openBoundedPage(c.html);
        ASSERT_NE(page, nullptr);
        const HtmlPage::Nesting nesting = page->nesting();
        EXPECT_LE(nesting.tables, HtmlBounds::kMaxTableDepth);
        EXPECT_LE(nesting.depth, HtmlBounds::kMaxBuiltDepth);
        if (c.notice == kFlattened) {
            EXPECT_GE(nesting.depth, 3) << "the page was kept or shown as text";
        }
        EXPECT_EQ(page->notice(), c.notice);
        EXPECT_NE(page->text().find("x"), std::string::npos) << "the words stay";
    }
}

TEST(HtmlBounds, TablesAsDeepAsAllowedShowAsTheyCame)
{
    const int deepest = HtmlBounds::kMaxTableDepth;
    const std::string html
        = boundsRepeated("<table><tr><td>", deepest) + "x" + boundsRepeated("</td></tr></table>", deepest);
    const auto page = openBoundedPage(html);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->notice(), "");
    EXPECT_EQ(page->nesting().tables, deepest);
}

TEST(HtmlBounds, InlinePicturesOverThePixelBudgetAreRefused)
{
    for (const auto& bytes :
        {testsupport::pngDeclaring(20000, 20000), testsupport::jpegDeclaring(65500, 65500)}) {
        const std::string url
            = "data:image/png;base64," + platform::Base64::encode(std::string(bytes.begin(), bytes.end()));
        const auto page = openBoundedPage("<body><img src=\"" + url + "\"><p>after</p></body>");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->picture(url), nullptr);
        EXPECT_NE(page->text().find("after"), std::string::npos);
    }
}

// Where a page's text may break: a closing mark stays with the word before it,
// an opening mark with the word after it, across blanks' absence and
// zero-width spaces alike, so no line starts with "。" or ends with "“".
TEST(HtmlLineWordsTest, MarksStayWithTheWordsTheyBelongTo)
{
    const std::string zw = "\u200b";
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    for (const Case& c : std::vector<Case>{
             {"规则“每天一次”。", {"规", "则", "“每", "天", "一", "次”。"}},
             {"规" + zw + "则" + zw + "“" + zw + "每" + zw + "天", {"规", "则", "“每", "天"}},
             {"see (this) now.", {"see", "(this)", "now."}},
             // Every mark the text engine keeps with its text, kept so in pages too.
             {"请看［附件］〔二〕……", {"请", "看", "［附", "件］〔二〕……"}},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::HtmlPage::lineWords(c.text), c.words);
    }
}

// Reading style sheets' selectors is bounded for a page's sheets together: many
// sheets, each within the bound alone, cannot add up to seconds.
TEST(HtmlBounds, ThePageStyleSheetsAreReadWithinOneBoundTogether)
{
    using testsupport::sheetReadAgainAtEveryBrace;
    const std::string ordinary = "<style>p { color: red } div.notice > span, ul li a:hover { margin: 0 4px }</style>";
    struct Case {
        const char* what;
        std::string sheets;
        const char* notice;
        std::size_t kept;
    };
    const Case cases[] = {
        {"one sheet just within the bound", sheetReadAgainAtEveryBrace(70), "", 1},
        {"forty such sheets", boundsRepeated(sheetReadAgainAtEveryBrace(70), 40), kFlattened, 1},
        {"two hundred ordinary sheets", boundsRepeated(ordinary, 200), "", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HtmlBounds::Result bounded = HtmlBounds::apply(c.sheets + "<p>正文</p>");
        EXPECT_EQ(bounded.notice, c.notice);
        std::size_t kept = 0; // sheets whose rules are kept (each holds one "p {")
        for (std::size_t at = bounded.html.find("p {"); at != std::string::npos; at = bounded.html.find("p {", at + 1))
            ++kept;
        EXPECT_EQ(kept, c.kept);
        EXPECT_NE(bounded.html.find("正文"), std::string::npos);
    }
}
#if HS_SIZE_BOUND_CASES
// Shapes that once held the program for seconds or gigabytes, each cut or
// clamped before the engine builds anything: cell spans clamped as browsers
// clamp them, a page's table grids bounded, attributes of an element bounded,
// blanks collapsed where they show as one, and the elements the engine makes
// of text (a blank, a CJK ideograph, a line of pre) counted with the rest.
TEST(HtmlBounds, HostileShapesAreClampedOrCutBeforeTheEngineBuildsThem)
{
    const auto cells = [](const std::string& cell, int count) {
        return "<table><tr>" + boundsRepeated(cell, count) + "</tr></table>";
    };
    std::string attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + std::to_string(i) + "=1";
    struct Case {
        const char* what;
        std::string html;
        const char* notice;
        std::string bounded; // what the bounded page holds
        const char* shown; // a word the page still shows
    };
    const Case cases[] = {
        {"one cell of colspan 100,000,000", "<table><tr><td colspan=100000000>甲</td></tr></table>", "",
            "<td colspan=1000>", "甲"},
        {"one cell of colspan 30,000,000, quoted", "<table><tr><td colspan=\"30000000\">甲</td></tr></table>",
            "", "<td colspan=\"1000\">", "甲"},
        {"ten cells of colspan 1,000,000", cells("<td colspan=1000000>甲</td>", 10), "", "<td colspan=1000>",
            "甲"},
        {"a hundred tables of a cell of colspan 1,000",
            boundsRepeated("<table><tr><td colspan=1000>甲</td></tr></table>", 100), kCut,
            "<td colspan=1000>", "甲"},
        {"a row wider than the grid's room", cells("<td colspan=900>甲</td>", 100), kCut,
            "<td colspan=500>", "甲"},
        {"three thousand cells of rowspan 65534, then as many rows",
            "<table><tr>" + boundsRepeated("<td rowspan=65534>甲</td>", 3000) + "</tr>"
                + boundsRepeated("<tr><td>乙</td></tr>", 3000) + "</table>",
            kCut, "<td rowspan=65534>", "乙"},
        {"a rowspan past the browsers' bound",
            "<table><tr><td rowspan=\"99999999999999\">甲</td></tr></table>", "", "<td rowspan=\"65534\">",
            "甲"},
        {"one tag with 100,000 attributes", "<p" + attributes + ">甲</p>", "", " a30=1 a31=1>甲</p>", "甲"},
        {"900,000 blanks in a paragraph", "<p>甲" + std::string(900000, ' ') + "乙</p>", "", "<p>甲 乙</p>",
            "乙"},
        {"300,000 CJK ideographs", "<p>" + boundsRepeated("甲", 300000) + "</p>", kCut,
            boundsRepeated("甲", 1000), "甲"},
        {"300,000 ideographs written as references", "<p>" + boundsRepeated("&#30002;", 300000) + "</p>",
            kCut, "&#30002;", "甲"},
        {"1 MB of newlines in pre", "<pre>甲" + std::string(1 << 20, '\n') + "乙</pre>",
            kCut, "<pre>甲\n\n", "甲"},
        {"1 MB of newlines in a textarea", "<textarea>甲" + std::string(1 << 20, '\n') + "乙</textarea>",
            kCut, "<textarea>甲\n\n", "甲"},
        {"blanks a style keeps", "<p style=\"white-space: pre\">甲" + std::string(100000, ' ') + "乙</p>",
            kCut, "甲   ", "甲"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HtmlBounds::Result bounded = HtmlBounds::apply(c.html);
        EXPECT_EQ(bounded.notice, c.notice);
        EXPECT_NE(bounded.html.find(c.bounded), std::string::npos) << bounded.html.substr(0, 200);
        EXPECT_LT(bounded.html.size(), 1u << 20);
        const auto page = openBoundedPage(c.html);
        ASSERT_NE(page, nullptr);
        // What the engine built: the page's items, the notice's and the html, head and body it adds.
        EXPECT_LE(page->nesting().elements, HtmlBounds::kMaxItems + 40);
        EXPECT_EQ(page->notice(), c.notice);
        EXPECT_NE(page->text().find(c.shown), std::string::npos);
    }
}
#endif

// A page shown as its words alone is bounded as any page: by what the engine
// makes of the words, an element for each ideograph and blank.
TEST(HtmlBounds, APageOfItsWordsAloneIsBoundedByWhatTheEngineMakesOfThem)
{
    const auto count = [](const std::string& text, const std::string& piece) {
        std::size_t found = 0;
        for (std::size_t at = text.find(piece); at != std::string::npos;
             at = text.find(piece, at + piece.size()))
            ++found;
        return found;
    };
    const HtmlBounds::Result ideographs = HtmlBounds::plainPage(boundsRepeated("甲", 300000));
    EXPECT_EQ(count(ideographs.html, "甲"), std::size_t(HtmlBounds::kMaxItems));
    const HtmlBounds::Result blanks = HtmlBounds::plainPage("甲" + std::string(900000, ' ') + "乙 <丙>");
    EXPECT_NE(blanks.html.find("<p>甲 乙 &lt;丙&gt;</p>"), std::string::npos);
    EXPECT_EQ(blanks.notice, kFlattened);
}

// A page is cut where it enters the web view, before it is copied, kept or
// sent to the renderer: past HtmlBounds::kMaxPageBytes nothing is read.
TEST(HtmlBounds, APageIsCutWhereItEntersTheWebView)
{
    const std::string page
        = "<p>开头</p><!--" + std::string(6 << 20, 'x') + "--><p>结尾</p>" + boundsRepeated("字", 1000);
    auto web = std::make_shared<platform::WebView>(platform::Rect(0, 0, 320, 480));
    web->loadHTMLString(page, "");
    EXPECT_LE(web->loadedHTML().size(), HtmlBounds::kMaxPageBytes);
    ASSERT_TRUE(MainLoopWait::until([&] { return web->page() != nullptr; }, MainLoopWait::kRendererAnswerTimeout));
    EXPECT_EQ(web->page()->notice(), kCut);
    EXPECT_NE(web->page()->text().find("开头"), std::string::npos);
    EXPECT_EQ(web->page()->text().find("结尾"), std::string::npos);
    // Cut on a character's start.
    const std::string ideographs = boundsRepeated("字", int(HtmlBounds::kMaxPageBytes / 3) + 10);
    EXPECT_EQ(HtmlBounds::enteringBytes(ideographs) % 3, 0u);
    EXPECT_LE(HtmlBounds::enteringBytes(ideographs), HtmlBounds::kMaxPageBytes);
}
