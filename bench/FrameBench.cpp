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
// First goal: 150 ms of processor time (median of 10 launches). RelWithDebInfo without
// sanitizers, on a shared 8-core virtual machine (figures vary by a fifth from run
// to run, and double when the machine is loaded: compare back to back): 291-347 ms
// with 114 libraries loaded at start (5,520 page faults); 249-264 ms with SDL2
// opened only by the window and the sound devices (87 libraries, 5,300 faults,
// 232 million instructions; 209 ms in perf stat on a quieter machine). Then,
// medians of 11 launches taken in turn on a loaded machine (load 12; that build
// took 386 ms there): bundle pictures decoded straight into their surfaces, and
// libcurl and libsndfile opened at their first use (56 libraries, 14,400
// relocations instead of 20,220, a dynamic loader of 22 million instructions
// instead of 41) 299 ms, 3,530 faults; the pictures in cairo's byte order (197
// million instructions) 282 ms; picture surfaces on huge pages 247 ms, 2,110
// faults; the frame too 229-244 ms, 1,400 faults. What remains, in instructions:
// decoding the two full-screen pictures drawn (the guide's page and the
// background beneath it) 104 million (inflate 37, its checksum 16), fontconfig's
// start in pango's thread 24, the dynamic loader 22, premultiplying 12; in page
// faults: the loader's mapping and relocation of 56 libraries (about 600) and
// the heap. Then, in a Release build (unity) on a loaded machine, medians of 10
// launches: the guide's background, hidden under its opaque first page, neither
// drawn nor decoded: 199 million instructions and 111 ms before (the page
// marked not known opaque, so the background is drawn), 140 million and 84-106
// ms after (runs taken in turn; the load moves them by a fifth). The PDF
// engine (poppler-glib) then joined the link for the document preview, and
// with it sixteen libraries a start never uses (poppler, nss3, nssutil3,
// smime3, nspr4, plc4, plds4, lcms2, openjp2, tiff, jbig, Lerc, deflate, webp,
// zstd and poppler-glib): 72 libraries at start and 94 ms of processor time
// (median of 10, idle pinned core). Measured on an empty program linked with
// the program's other libraries, with and without poppler-glib: 53 and 69
// libraries, 19.8 and 35.6 million instructions (callgrind), 11,360 and
// 17,570 symbol relocations and 42,270 and 70,910 relative ones (the dynamic
// loader's statistics), 731 and 996 page faults. poppler is now opened by the
// first PDF preview (PopplerLibrary). Then opaque bundle pictures written
// without row filters (the same pixels): 139.8 million instructions before,
// 118.4 after, the guide page's decoding 54 M before and 33 M after; 65-68 ms
// before and 60-62 ms after, the same program with each bundle, back to back on
// a quiet pinned core. A picture known opaque by its header then skipped its
// premultiplying pass: 112.5 million. About half of it is system time, most of that page
// faults (about 1,400), which are dear on these virtual machines: an empty C++
// program takes 6.5 ms and 101 faults. Goal: under 40 ms of processor time
// (Release, median of 10 launches on an idle pinned core).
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
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
