// What web pages cost the main loop while they are checked by the renderer
// process and built and laid out off it (PageBuilder), each shown in a web view
// in a window as a person opens it, until the page and its pictures are in:
// 65 tables nested in each other (7 KB), a grid of 2,000 rows under cells that
// span them, and ordinary large pages (score sheets of 500 × 8, 1,000 × 4 and
// 2,000 × 8 cells, a long notice, and sheets of 500, 1,000 and 3,000 rows
// styled as a spreadsheet exports them: striped, with a header, a first and a
// last row). Counted: the main thread's processor time from loading to shown
// and that of its longest turn (a turn of the main loop, then the window's
// layout and drawing, as the desktop program does each turn), and the peak
// memory of the program and of the renderer process (run one benchmark a
// process to read them as that input's: --benchmark_filter=BM_Page/4).
#include "ShownPages.h"

#include "support/OrdinaryPages.h"
#include "BenchSizes.h"

#include "platform/web/PageRenderer.h"

#include <cstdint>
#include <fstream>

using namespace platform;

namespace {

using testsupport::repeated;

// 65 tables, each in a cell of the one before, as wide as the page, with a
// few words beside the next: 5 KB, 1.8 million units of work to lay out.
std::string nestedTables()
{
    return repeated("<table width=100% border=1><tr><td width=50%>一 two 三</td><td>", 65) + "最深处"
        + repeated("</td></tr></table>", 65);
}

// A cell spanning `rows` rows beside each of them.
std::string rowspanGrid(int rows)
{
    return "<table border=1><tr><td rowspan=" + std::to_string(rows) + ">跨</td><td>0</td></tr>"
        + repeated("<tr><td>行</td><td>格</td></tr>", rows - 1) + "</table>";
}

// The grid and the score sheets a hundredth as long at the smallest sizes.
std::string pageOf(std::int64_t which)
{
    switch (which) {
    case 0:
        return nestedTables();
    case 1:
        return rowspanGrid(benchSized(2000));
    case 2:
        return testsupport::scoreSheet(benchSized(500), 8);
    case 3:
        return testsupport::scoreSheet(benchSized(1000), 4);
    case 4:
        return testsupport::scoreSheet(benchSized(2000), 8);
    case 5:
        return testsupport::longArticle();
    case 6:
        return testsupport::styledScoreSheet(benchSized(500), 5);
    case 7:
        return testsupport::styledScoreSheet(benchSized(1000), 5);
    default:
        return testsupport::styledScoreSheet(benchSized(3000), 5);
    }
}

// The renderer process's resident memory at its most so far (its life is the
// benchmark process's).
double rendererPeakMegabytes()
{
    const int pid = PageRenderer::shared().processId();
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (pid > 0 && std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// 0: the nested tables, 1: the grid under spans, 2-4: score sheets of 500 × 8,
// 1,000 × 4 and 2,000 × 8, 5: a long notice, 6-8: styled sheets of 500, 1,000
// and 3,000 rows × 5.
void BM_Page(benchmark::State& state)
{
    const std::string html = pageOf(state.range(0));
    ShownCost cost;
    for (auto _ : state)
        cost = showUntilIn({{html, ""}}, 480);
    counters(state, cost);
    state.counters["renderer_peak_MB"] = rendererPeakMegabytes();
}
BENCHMARK(BM_Page)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(1));

} // namespace

int main(int argc, char** argv)
{
    return runWithWebViews(argc, argv);
}
