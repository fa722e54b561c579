// Page layout on hostile HTML: the bounds keep any page within what litehtml can
// build, lay out, draw and tear down (no stack overflow, bounded work: the tree
// the engine built nests no deeper than the bounds, tables in tables included),
// and a page is only changed with a notice saying so, but for what shows the
// same: runs of blanks kept as one where they show as one, spans clamped as
// browsers clamp them, attributes past the bound. A renderer never crashes.
#include "FuzzCheck.h"
#include "FuzzNetwork.h"
#include "FuzzQuietLog.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace platform;

namespace {

// The words a page shows, each run of blanks as one.
std::string shownWords(const std::string& html)
{
    std::string out;
    for (const char c : HtmlBounds::words(html)) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
        if (blank && !out.empty() && out.back() == ' ')
            continue;
        out += blank ? ' ' : c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool quiet = (keepFetchesOnLoopback(), quietLogTurn(), true); // a web view logs its loads
    (void)quiet;
    const std::string html(reinterpret_cast<const char*>(data), size);
    const HtmlBounds::Result bounded = HtmlBounds::apply(html);
    // Without a notice, the page keeps every word it shows, and gains nothing.
    FUZZ_CHECK(!bounded.notice.empty()
        || (bounded.html.size() <= html.size() && shownWords(bounded.html) == shownWords(html)));
    const int crashes = HelperCrashes::count();

    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString(html, "");
    RunLoop::main().runUntil([&] { return web->page() != nullptr; }, 60); // the renderer's answer
    // The notice may also come from the engine's own tree, measured after the
    // bounds, or from its work: the page is then its words, and says why.
    FUZZ_CHECK(
        web->page() && (web->page()->notice() == bounded.notice || web->page()->fallback().has_value()));
    FUZZ_CHECK(HelperCrashes::count() == crashes);
    const HtmlPage::Nesting nesting = web->page()->nesting();
    FUZZ_CHECK(nesting.tables <= HtmlBounds::kMaxTableDepth && nesting.depth <= HtmlBounds::kMaxBuiltDepth);
    (void)web->page()->text();
    (void)ViewRenderer::renderPixels(*web, 1);
    web.reset();
    RunLoop::main().runUntilIdle();
    quietLogTurn();
    return 0;
}
