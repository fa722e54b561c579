// Page layout on hostile HTML: the bounds keep any page within what litehtml can
// build, lay out, draw and tear down (no stack overflow, bounded work: the tree
// the engine built nests no deeper than the bounds, tables in tables included),
// and a page is only changed with a notice saying so.
#include "FuzzCheck.h"
#include "FuzzNetwork.h"
#include "FuzzQuietLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool quiet = (keepFetchesOnLoopback(), quietLogTurn(), true); // a web view logs its loads
    (void)quiet;
    const std::string html(reinterpret_cast<const char*>(data), size);
    const HtmlBounds::Result bounded = HtmlBounds::apply(html);
    FUZZ_CHECK(!bounded.notice.empty() || bounded.html == html);

    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString(html, "");
    RunLoop::main().runUntil([&] { return web->page() != nullptr; }, 60); // the renderer's answer
    // The notice may also come from the engine's own tree, measured after the bounds.
    FUZZ_CHECK(web->page()
        && (web->page()->notice() == bounded.notice
            || web->page()->notice() == HtmlBounds::kFlattenedNotice));
    const HtmlPage::Nesting nesting = web->page()->nesting();
    FUZZ_CHECK(nesting.tables <= HtmlBounds::kMaxTableDepth && nesting.depth <= HtmlBounds::kMaxBuiltDepth);
    (void)web->page()->text();
    (void)ViewRenderer::renderPixels(*web, 1);
    web.reset();
    RunLoop::main().runUntilIdle();
    quietLogTurn();
    return 0;
}
