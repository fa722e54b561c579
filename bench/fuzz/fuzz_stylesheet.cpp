// Style sheets on hostile text: any sheet, over a page that nests elements
// deeply and widely (lists, tables, floats, inline runs), is built, laid out and
// drawn within the page's work (PageWork): selectors that backtrack over the
// ancestors or count siblings, and styles that turn elements into floats or
// tables, cost no more than the bound before the page becomes its words.
#include "FuzzCheck.h"
#include "FuzzNetwork.h"
#include "FuzzQuietLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageWork.h"
#include "platform/web/WebView.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace platform;

namespace {

// The page the sheet styles: deep, wide, and of every kind the sheet may pick.
const std::string& styledMarkup()
{
    static const std::string markup = [] {
        std::string out;
        for (int i = 0; i < 60; ++i)
            out += "<div class=\"d" + std::to_string(i % 7) + "\" id=\"n" + std::to_string(i) + "\"><p>w" + std::to_string(i) + " <span>s</span>";
        for (int i = 0; i < 60; ++i)
            out += "</p></div>";
        out += "<ul>";
        for (int i = 0; i < 200; ++i)
            out += "<li class=\"i" + std::to_string(i % 5) + "\">item <b>" + std::to_string(i) + "</b></li>";
        out += "</ul><table><tr><td>a<table><tr><td>b</td><td>c</td></tr></table></td><td>d</td></tr></table>";
        for (int i = 0; i < 40; ++i)
            out += "<span><a href=\"#x\">link</a> <em>text</em> <img alt=\"x\"></span>";
        return out;
    }();
    return markup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool quiet = (keepFetchesOnLoopback(), quietLogTurn(), true); // a web view logs its loads
    (void)quiet;
    std::string sheet(reinterpret_cast<const char*>(data), size);
    // The sheet stays a sheet: an end tag inside it would end it early.
    for (size_t at = sheet.find("</"); at != std::string::npos; at = sheet.find("</", at))
        sheet.replace(at, 2, "<_");
    const std::string html = "<html><head><style>" + sheet + "</style></head><body>" + styledMarkup() + "</body></html>";

    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString(html, "");
    FUZZ_CHECK(web->page());
    const HtmlPage::Nesting nesting = web->page()->nesting();
    FUZZ_CHECK(nesting.tables <= HtmlBounds::kMaxTableDepth && nesting.depth <= HtmlBounds::kMaxBuiltDepth);
    (void)ViewRenderer::renderPixels(*web, 1);
    // A step over the bound stops where it is (an element's floats or children
    // are the most one call adds past it).
    FUZZ_CHECK(web->page()->mostWork() <= PageWork::kMaxUnits + 100000);
    web.reset();
    RunLoop::main().runUntilIdle();
    quietLogTurn();
    return 0;
}
