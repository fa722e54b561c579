#pragma once
// A page opened as a reader would open it (built, laid out and drawn in a web
// view of a phone's size, then laid out again at another width), checking what
// every page keeps: the engine's tree within the nesting bounds and each step
// within the page's work.
#include "FuzzCheck.h"
#include "FuzzNetwork.h"
#include "FuzzQuietLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageWork.h"
#include "platform/web/WebView.h"

#include <memory>
#include <string>

inline void fuzzOpenPage(const std::string& html)
{
    using namespace platform;
    static const bool quiet = (keepFetchesOnLoopback(), quietLogTurn(), true); // a web view logs its loads
    (void)quiet;
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString(html, "");
    FUZZ_CHECK(web->page());
    const HtmlPage::Nesting nesting = web->page()->nesting();
    FUZZ_CHECK(nesting.tables <= HtmlBounds::kMaxTableDepth && nesting.depth <= HtmlBounds::kMaxBuiltDepth);
    (void)ViewRenderer::renderPixels(*web, 1);
    web->setFrame(Rect(0, 0, 200, 480));
    web->layoutSubviews();
    (void)ViewRenderer::renderPixels(*web, 1);
    // A step over the bound stops at the call that crossed it (an element's
    // floats or children are the most one call adds).
    FUZZ_CHECK(web->page()->mostWork() <= PageWork::kMaxUnits + 100000);
    web.reset();
    RunLoop::main().runUntilIdle();
    quietLogTurn();
}
