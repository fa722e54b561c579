#pragma once
// A page opened as a reader would open it (checked by the renderer process,
// then built and laid out off the main loop and drawn in a web view of a
// phone's size, and built and laid out again at another width), judged by
// what every page keeps: the renderer's answer comes within its processor time
// (a renderer over its time or memory dies, and the page is its words), the
// program's own steps take no more than that, and the engine's tree is within
// the nesting bounds.
#include "FuzzCheck.h"
#include "FuzzNetwork.h"
#include "FuzzQuietLog.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageRenderer.h"
#include "platform/web/WebView.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

inline double fuzzThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline void fuzzOpenPage(const std::string& html)
{
    using namespace platform;
    static const bool quiet = (keepFetchesOnLoopback(), quietLogTurn(), true); // a web view logs its loads
    (void)quiet;
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString(html, "");
    const double cpuBefore = fuzzThreadSeconds();
    // Answered, or ended by its limits: its processor time, its memory, or a
    // stretch without progress (60 s of real time is only a far backstop).
    RunLoop::main().runUntil([&] { return web->page() != nullptr; }, 60);
    FUZZ_CHECK(web->page());
    const HtmlPage::Nesting nesting = web->page()->nesting();
    FUZZ_CHECK(nesting.tables <= HtmlBounds::kMaxTableDepth && nesting.depth <= HtmlBounds::kMaxBuiltDepth);
    (void)ViewRenderer::renderPixels(*web, 1);
    // Built and laid out again at the new width, off the main loop.
    const auto before = web->page();
    web->setFrame(Rect(0, 0, 200, 480));
    web->layoutSubviews();
    RunLoop::main().runUntil([&] { return web->page() != before; }, 60);
    FUZZ_CHECK(web->page() != before);
    (void)ViewRenderer::renderPixels(*web, 1);
    // The program's own work on a page the renderer showed: within what the
    // renderer may spend (twice: two widths, two drawings).
    FUZZ_CHECK(fuzzThreadSeconds() - cpuBefore <= 2 * PageRenderer::processorLimit());
    web.reset();
    RunLoop::main().runUntilIdle();
    quietLogTurn();
}
