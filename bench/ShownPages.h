#pragma once
// Web views in a window as a person opens them, the main loop run a turn at a
// time with the window laid out and drawn after each, until every page and
// its pictures are in, then a tap on each: what that cost the main thread
// (MainLoopCost).
#include "MainLoopCost.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the pages showed as: how many were shown as their words (under the
// notice of why) rather than built.
struct ShownCost : MainLoopCost {
    int asWords = 0;
};

// Loads each of `pages` (HTML, base) into a web view of its own, stacked in a
// window, and runs the main loop a turn at a time, laying out and drawing the
// window after each, until every page and its pictures are in.
inline ShownCost showUntilIn(const std::vector<std::pair<std::string, std::string>>& pages, double rowHeight)
{
    using namespace platform;
    ShownCost cost;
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
    // A tap on each page (its restyling is the main loop's), then a frame.
    turn([&] {
        for (const auto& view : views)
            if (view->page())
                view->page()->tap(Point{40, 40});
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 1));
    });
    cost.asWords = int(std::count_if(views.begin(), views.end(),
        [](const auto& view) { return view->page() && view->page()->fallback().has_value(); }));
    return cost;
}

inline void counters(benchmark::State& state, const ShownCost& cost)
{
    cost.count(state);
    state.counters["turns"] = cost.turns;
    state.counters["as_words"] = cost.asWords;
}

// The benchmarks' main: the main loop bound, a fresh home, then every benchmark.
inline int runWithWebViews(int argc, char** argv)
{
    using namespace platform;
    RunLoop::main().bindToCurrentThread();
    AppPaths::setHome(AppPaths::makeTemporaryHome());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
