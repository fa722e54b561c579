// Frames of whole screens at the phone's scale, and the program's start to its
// first drawn frame: what a swipe in the desktop window and a launch cost.
#include "core/LoginerUtil.h"
#include "familyschool/ContactViewController.h"
#include "shell/QLNAppDelegate.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"
#include "support/FakeCommandServer.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include "BenchMain.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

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

// The recipient picker of a teacher with 2,000 recipients in 40 classes (from
// the fake terminal), the first class open: a frame as the window draws it.
void BM_RecipientPickerFrame(benchmark::State& state)
{
    AppPaths::setHome(AppPaths::makeTemporaryHome());
    testsupport::FakeServiceTerminal terminal;
    LoginerUtil::setSecret("accessToken", std::string("picker-token"));
    UserDefaults::standard().setString("type", "1");
    UserDefaults::standard().setString("smstype", "2");
    Json groups = Json::array();
    for (int g = 0; g < 40; ++g) {
        Json members = Json::array();
        for (int m = 0; m < 50; ++m) {
            const std::string id = std::to_string(4000 + g * 50 + m);
            members.push_back({{"id", id}, {"name", "学生" + id}, {"tel", "1390000" + id},
                {"order_status", "0"}, {"order_des", ""}});
        }
        groups.push_back(
            {{"group_id", std::to_string(100 + g)}, {"group_name", "班级" + std::to_string(g + 1)},
                {"group_members_count", 50}, {"group_members", members}});
    }
    terminal.on("getgroupinfo", Json{{"result", "1"}, {"desc", ""}, {"groupList", groups}});
    auto picker = std::make_shared<ContactViewController>();
    auto window = std::make_shared<Window>(Screen::mainScreen().bounds());
    window->setRootViewController(std::make_shared<NavigationController>(picker));
    window->makeKeyAndVisible();
    if (!MainLoopWait::until([&] { return !picker->tablist().empty(); })) {
        state.SkipWithError("the groups did not arrive");
        return;
    }
    UiDriver ui(window);
    ui.runPending();
    if (!ui.tap("班级1")) {
        state.SkipWithError("no first class to open");
        return;
    }
    window->layoutIfNeeded();
    benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 2)); // warm up
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*window, 2));
    window->setHidden(true);
    RunLoop::main().discardPending();
}
BENCHMARK(BM_RecipientPickerFrame)->Unit(benchmark::kMillisecond);

// The program with --first-frame: launch, lay out and draw the first screen once,
// then quit. Wall time is the manual time; the child's processor time (user and
// system) and page faults are counters, medians of the launches.
// Goal: under 40 ms of processor time (Release, median of 10 launches on an idle
// pinned core). Where the start's cost lies and how to compare starts fairly is
// in docs/rendering.md ("What the start costs"): on this project's virtual
// machines, where a page fault is dear, compare builds back to back, or by
// instruction count (callgrind), which no load moves.
void BM_StartToFirstFrame(benchmark::State& state)
{
    std::vector<double> cpuMs, pageFaults;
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
        cpuMs.push_back(1000.0 * (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0);
        pageFaults.push_back(double(usage.ru_minflt + usage.ru_majflt));
    }
    // The goal is a median: one launch slowed by a busy machine does not move it.
    auto median = [](std::vector<double> values) {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        const std::size_t half = values.size() / 2;
        return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
    };
    state.counters["cpu_ms_median"] = median(cpuMs);
    state.counters["page_faults_median"] = median(pageFaults);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(10));

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
