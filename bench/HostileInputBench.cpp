// What hostile pictures and pages cost once bounded: GIFs refused from their
// headers, and pages flattened or cut before the page engine lays them out,
// beside an ordinary animated GIF and an ordinary page.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimatedImage.h"
#include "platform/web/HtmlPage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::uint8_t> benchGif(int canvasW, int canvasH, int frames)
{
    auto word = [](int v) { return std::vector<std::uint8_t>{std::uint8_t(v & 0xff), std::uint8_t(v >> 8)}; };
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto append
        = [&out](const std::vector<std::uint8_t>& part) { out.insert(out.end(), part.begin(), part.end()); };
    append(word(canvasW));
    append(word(canvasH));
    append({0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    for (int f = 0; f < frames; ++f) {
        append({0x21, 0xF9, 4, 0, 10, 0, 0, 0}); // 0.1 s
        append({0x2C, 0, 0, 0, 0});
        append(word(1));
        append(word(1));
        append({0, 2, 2, 0x44, 0x01, 0});
    }
    out.push_back(0x3B);
    return out;
}

void BM_GifRefused(benchmark::State& state)
{
    // The 8000 × 8000 canvas in 34 bytes, or six frames of a 2048 × 2048 canvas.
    const auto bytes = state.range(0) == 0 ? benchGif(8000, 8000, 1) : benchGif(2048, 2048, 6);
    for (auto _ : state)
        benchmark::DoNotOptimize(AnimatedImage::fromData(bytes));
}
BENCHMARK(BM_GifRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.2);

void BM_OrdinaryGif(benchmark::State& state)
{
    const auto bytes = benchGif(240, 240, 20); // a sticker: 20 frames of 240 × 240
    for (auto _ : state)
        benchmark::DoNotOptimize(AnimatedImage::fromData(bytes));
}
BENCHMARK(BM_OrdinaryGif)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);

std::string benchRepeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string benchTable(int rows, int columns)
{
    std::string row = "<tr>";
    for (int c = 0; c < columns; ++c)
        row += "<td>c" + std::to_string(c) + "</td>";
    return "<table>" + benchRepeated(row + "</tr>", rows) + "</table>";
}

void openAndLayOut(benchmark::State& state, const std::string& html)
{
    HtmlPage(html, "", {}).layout(320, 480); // warm up: fonts and styles
    for (auto _ : state) {
        HtmlPage page(html, "", {});
        benchmark::DoNotOptimize(page.layout(320, 480));
    }
}

void BM_PageHugeTable(benchmark::State& state)
{
    openAndLayOut(state, benchTable(4000, 50));
}
BENCHMARK(BM_PageHugeTable)->Unit(benchmark::kMillisecond);

void BM_PageNested100000(benchmark::State& state)
{
    openAndLayOut(state, benchRepeated("<div>", 100000) + "x" + benchRepeated("</div>", 100000));
}
BENCHMARK(BM_PageNested100000)->Unit(benchmark::kMillisecond);

void BM_PageOrdinaryTable(benchmark::State& state)
{
    openAndLayOut(state, benchTable(40, 5));
}
BENCHMARK(BM_PageOrdinaryTable)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2);

} // namespace

int main(int argc, char** argv)
{
    RunLoop::main().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
