// What pages cost the main loop while they are checked by the renderer process
// and built and laid out off it (PageBuilder): 65 tables nested in each other
// (7 KB), a grid of 2,000 rows under cells that span them, ordinary large
// pages (score sheets of 500 × 8, 1,000 × 4 and 2,000 × 8 cells, a long
// notice), and a discussion list's 20 rows of posts of 100,000 emoticon
// codes, each shown in web views in a window as a person opens them, until
// every page and picture is in. Counted: the main thread's processor time
// from loading to shown and that of its longest turn (a turn of the main
// loop, then the window's layout and drawing, as the desktop program does
// each turn), and the program's peak memory (run one benchmark a process to
// read it as that input's).
#include "MainLoopCost.h"

#include "clients/discussion/TalkInfo.h"
#include "discussion/TalkText.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "support/OrdinaryPages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// 65 tables, each in a cell of the one before, as wide as the page, with a
// few words beside the next: 5 KB, 1.8 million units of work to lay out.
std::string nestedTables()
{
    return repeated("<table width=100% border=1><tr><td width=50%>一 two 三</td><td>", 65) + "最深处"
        + repeated("</td></tr></table>", 65);
}

// A cell spanning 2,000 rows beside each of them.
std::string rowspanGrid()
{
    return "<table border=1><tr><td rowspan=2000>跨</td><td>0</td></tr>"
        + repeated("<tr><td>行</td><td>格</td></tr>", 1999) + "</table>";
}

// Loads each of `pages` (HTML, base) into a web view of its own, stacked in a
// window, and runs the main loop a turn at a time, laying out and drawing the
// window after each, until every page and its pictures are in.
MainLoopCost showUntilIn(const std::vector<std::pair<std::string, std::string>>& pages, double rowHeight)
{
    MainLoopCost cost;
    const auto turn = [&cost](const auto& work) { cost.turn(work); };
    auto window = std::make_shared<Window>();
    std::vector<std::shared_ptr<WebView>> views;
    turn([&] {
        window->makeKeyAndVisible();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            auto view = std::make_shared<WebView>(Rect(0, double(i) * rowHeight, 320, rowHeight));
            window->addSubview(view);
            view->loadHTMLString(pages[i].first, pages[i].second);
            views.push_back(view);
        }
        window->layoutIfNeeded();
    });
    const auto allIn = [&] {
        return ScenarioRunner::awaitsNothing()
            && std::all_of(
                views.begin(), views.end(), [](const auto& view) { return view->page() != nullptr; });
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!allIn() && std::chrono::steady_clock::now() < giveUp)
        turn([&] {
            RunLoop::main().runOnce(0.05);
            window->layoutIfNeeded();
            benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 1));
        });
    return cost;
}

void counters(benchmark::State& state, const MainLoopCost& cost)
{
    cost.count(state);
    state.counters["turns"] = cost.turns;
}

std::string pageOf(std::int64_t which)
{
    switch (which) {
    case 0:
        return nestedTables();
    case 1:
        return rowspanGrid();
    case 2:
        return testsupport::scoreSheet(500, 8);
    case 3:
        return testsupport::scoreSheet(1000, 4);
    case 4:
        return testsupport::scoreSheet(2000, 8);
    default:
        return testsupport::longArticle();
    }
}

// 0: the nested tables, 1: the grid under spans, 2-4: score sheets of 500 × 8,
// 1,000 × 4 and 2,000 × 8, 5: a long notice.
void BM_Page(benchmark::State& state)
{
    const std::string html = pageOf(state.range(0));
    MainLoopCost cost;
    for (auto _ : state)
        cost = showUntilIn({{html, ""}}, 480);
    counters(state, cost);
}
BENCHMARK(BM_Page)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

// A page of the discussion list: 20 rows, each post 100,000 codes (cut to
// what a row shows before its page is built).
void BM_DiscussionRowsOfCodes(benchmark::State& state)
{
    hs::TalkText::fillEmotionFolder();
    std::vector<std::pair<std::string, std::string>> pages;
    for (int i = 0; i < 20; ++i) {
        hs::TalkInfo post;
        post.m_strMessage = repeated("[微笑]", 100000) + std::to_string(i);
        hs::TalkText::fillDisplay(post);
        pages.emplace_back(post.m_strHtmlMessage, hs::TalkText::baseURL());
    }
    MainLoopCost cost;
    for (auto _ : state)
        cost = showUntilIn(pages, 120);
    counters(state, cost);
}
BENCHMARK(BM_DiscussionRowsOfCodes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    RunLoop::main().bindToCurrentThread();
    AppPaths::setHome(AppPaths::makeTemporaryHome());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
