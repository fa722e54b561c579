// Frames of whole screens at the phone's scale, and the program's start to its
// first drawn frame: what a swipe in the desktop window and a launch cost.
#include "shell/QLNAppDelegate.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace hs;
using namespace platform;

extern char** environ;

namespace {

// Twenty rows of a picture, a title and a detail line, as the list screens show them.
class TwentyRows : public TableViewController {
public:
    void viewDidLoad() override
    {
        TableViewController::viewDidLoad();
        setTitle("通讯录");
        tableView()->setRowHeight(56);
    }
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
        cell->textLabel().setText("王老师 " + std::to_string(path.row + 1));
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText("明天上午九点在学校礼堂召开全体家长会，请准时参加。");
        cell->imageView().setImage(Image::named(path.row % 2 ? "face" : "smile"));
        return cell;
    }
};

void BM_GuideFrame(benchmark::State& state)
{
    AppPaths::setHome(AppPaths::makeTemporaryHome());
    Application& app = Application::sharedApplication();
    app.launch(std::make_shared<QLNAppDelegate>());
    auto window = app.keyWindow();
    window->layoutIfNeeded();
    benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 2)); // warm up
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 2));
}
BENCHMARK(BM_GuideFrame)->Unit(benchmark::kMillisecond);

void BM_TableFrame(benchmark::State& state)
{
    auto window = std::make_shared<Window>(Screen::mainScreen().bounds());
    window->setRootViewController(std::make_shared<NavigationController>(std::make_shared<TwentyRows>()));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 2)); // warm up
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 2));
}
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMillisecond);

// The program with --first-frame: launch, lay out and draw the first screen once,
// then quit. Wall time is the manual time; the child's processor time a counter.
void BM_StartToFirstFrame(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state) {
        char program[] = HS_APP_PROGRAM;
        char flag[] = "--first-frame";
        char* argv[] = {program, flag, nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cpu += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
            + usage.ru_stime.tv_usec / 1e6;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    RunLoop::main().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
