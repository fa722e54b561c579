// What hostile pictures and pages cost once bounded: GIFs refused from their
// headers, pages flattened or cut before the page engine lays them out, pages
// whose work (selectors, floats, reopened formatting elements) runs over the
// page's bound, still pictures whose decoding would take too long, beside an
// ordinary animated GIF and an ordinary page.
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AnimatedImage.h"
#include "platform/ui/Image.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "support/HostilePages.h"
#include "support/HostilePictures.h"

#include "platform/crypto/Base64.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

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
BENCHMARK(BM_GifRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(benchWarmUp(0.2));

void BM_OrdinaryGif(benchmark::State& state)
{
    const auto bytes = benchGif(240, 240, 20); // a sticker: 20 frames of 240 × 240
    for (auto _ : state)
        benchmark::DoNotOptimize(AnimatedImage::fromData(bytes));
}
BENCHMARK(BM_OrdinaryGif)->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.2));

std::string benchTable(int rows, int columns)
{
    std::string row = "<tr>";
    for (int c = 0; c < columns; ++c)
        row += "<td>c" + std::to_string(c) + "</td>";
    return "<table>" + testsupport::repeated(row + "</tr>", rows) + "</table>";
}

void openAndLayOut(benchmark::State& state, const std::string& html)
{
    if (benchWarmsUp())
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
    openAndLayOut(state, testsupport::repeated("<div>", 100000) + "x" + testsupport::repeated("</div>", 100000));
}
BENCHMARK(BM_PageNested100000)->Unit(benchmark::kMillisecond);

void BM_PageOrdinaryTable(benchmark::State& state)
{
    openAndLayOut(state, benchTable(40, 5));
}
BENCHMARK(BM_PageOrdinaryTable)->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.2));

// The web view's whole path: build, lay out, draw (at a phone's size).
void openLayOutAndDraw(benchmark::State& state, const std::string& html)
{
    if (benchWarmsUp()) {
        auto warm = std::make_shared<WebView>(Rect(0, 0, 320, 480));
        warm->loadHTMLString(html, "");
        RunLoop::main().runUntil([&] { return warm->page() != nullptr; }, 60);
    }
    for (auto _ : state) {
        auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
        web->loadHTMLString(html, "");
        // The renderer process's answer first.
        RunLoop::main().runUntil([&] { return web->page() != nullptr; }, 60);
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*web, 1));
        state.counters["work"] = double(web->page()->mostWork());
    }
}

void BM_PageDescendantSelector(benchmark::State& state)
{
    openLayOutAndDraw(state, testsupport::descendantRulePage(int(state.range(0)), 120));
}
BENCHMARK(BM_PageDescendantSelector)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_PageFloatsAroundTables(benchmark::State& state)
{
    // 40 floats, closed (0) or left open (1), six nested tables, 40 floats.
    openLayOutAndDraw(state, testsupport::floatsAroundTables(40, state.range(0) != 0, 6));
}
BENCHMARK(BM_PageFloatsAroundTables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageNestedFloats(benchmark::State& state)
{
    openLayOutAndDraw(state, testsupport::nestedFloats(5, 120));
}
BENCHMARK(BM_PageNestedFloats)->Unit(benchmark::kMillisecond);

void BM_PageReopenedFormatting(benchmark::State& state)
{
    openLayOutAndDraw(state,
        state.range(0) == 0 ? testsupport::formattingAcrossBlocks(100, 9000)
                            : testsupport::newFormattingEachRound(12000));
}
BENCHMARK(BM_PageReopenedFormatting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageOfHugePictures(benchmark::State& state)
{
    // 24 inline 4096 × 4096 pictures: the page's budget decodes two of them
    // (at the smallest sizes three, the third still refused).
    std::string html;
    for (int i = 0; i < benchBuilt(24, 3); ++i) {
        const auto png = testsupport::flatPng(4096, 4096, size_t(i)); // each its own address
        html += "<img src=\"data:image/png;base64," + Base64::encode(std::string(png.begin(), png.end())) + "\">";
    }
    for (auto _ : state) {
        auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
        web->loadHTMLString(html, "");
        RunLoop::main().runUntil([&] { return web->page() && web->page()->picturesPending() == 0; });
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*web, 1));
        state.counters["refused"] = web->page()->picturesRefused();
        state.counters["MB"] = double(web->page()->pictureBytes()) / (1 << 20);
    }
}
BENCHMARK(BM_PageOfHugePictures)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

// The process's resident memory at its most so far, in MB: run one of these
// benchmarks alone (--benchmark_filter) for its own peak.
double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// One emoji at a font size of `range(0)` px (`<div style="font-size:…">😀</div>`,
// 80 bytes), shown and drawn as the program draws its window (scale 2). Each
// round draws a size of its own, a pixel apart, so each draw scales the glyph
// anew as the first draw of a page does.
void BM_PageHugeGlyph(benchmark::State& state)
{
    int size = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
        web->loadHTMLString("<div style=\"font-size:" + std::to_string(size++) + "px\">😀 字</div>", "");
        RunLoop::main().runUntil([&] { return web->page() != nullptr; }, 60);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*web, 2));
        state.counters["as_words"] = !web->page()->notice().empty();
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PageHugeGlyph)
    ->Arg(16)
    ->Arg(400)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(3));

// A page whose background is a `range(0)`-px square picture shrunk to
// `range(1)` px and repeated over the web view, drawn as the program draws its window
// (scale 2): each pixel drawn samples the picture as the shrinking's filter
// does.
void BM_PageBackgroundShrunk(benchmark::State& state)
{
    const int side = int(state.range(0));
    const auto png = testsupport::flatPng(side, side);
    const std::string address = "data:image/png;base64," + Base64::encode(std::string(png.begin(), png.end()));
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString("<div style=\"height: 2000px; background-image: url('" + address
            + "'); background-size: " + std::to_string(state.range(1)) + "px\">背景</div>",
        "");
    RunLoop::main().runUntil([&] { return web->page() && web->page()->picturesPending() == 0; }, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*web, 2));
    state.counters["picture_shown"] = web->page()->picture(address) != nullptr;
    state.counters["as_words"] = !web->page()->notice().empty();
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PageBackgroundShrunk)->Args({16, 1})->Args({16, 4})->Args({16, 8})->Args({16, 16})->Args({4000, 1})->Args({4000, 100})->Unit(benchmark::kMillisecond);

// A tap on a 15 KB page of hover and active rules, on a span at its foot, as
// the program taps it (the engine's page, not yet its words): the tap ends
// within a page's units, its backstop. The renderer judges such a page's worst
// tap over a tap's units and shows it as its words before anyone taps it.
void BM_PageTapOfHoverRules(benchmark::State& state)
{
    const std::string html = testsupport::hoverRulesPage(int(state.range(0)), int(state.range(1)));
    HtmlPage page(html, "", {});
    page.layout(320, 480);
    const Point onASpan{page.size().width / 4, page.size().height - 12};
    for (auto _ : state)
        benchmark::DoNotOptimize(page.tap(onASpan));
    RunLoop::main().discardPending();
    HtmlPage judged(html, "", {});
    judged.judgeTaps();
    state.counters["KB"] = double(html.size()) / 1024;
    state.counters["tap_units"] = double(page.mostTapWork());
    state.counters["worst_tap_units"] = double(judged.worstTapWork());
    state.counters["page_units"] = double(page.mostWork());
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PageTapOfHoverRules)->Args({100, 500})->Args({40, 2600})->Unit(benchmark::kMillisecond);

// Each hostile picture is refused by its bound (or, for the PNGs, decoded as far
// as its pixels need), never by the time backstop: a run where the backstop
// decided fails.
void BM_DecodeHostile(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    Image::Refusal expected = Image::Refusal::None;
    switch (state.range(0)) {
    case 0: // a progressive 4096 × 4096 JPEG of 10,000 scans without data (100 KB)
        bytes = testsupport::jpegOfEmptyScans(4096, 4096, 10000);
        expected = Image::Refusal::OverWork;
        break;
    case 1: // a 1 × 1 PNG whose image data inflates to 1 GB past its pixels (1 MB;
        // 10 MB at the smallest sizes: what follows the pixels is never inflated)
        bytes = testsupport::flatPng(1, 1, benchSized(size_t(1) << 30));
        break;
    case 2: // twenty text chunks that inflate to 8 MB each
        bytes = testsupport::flatPng(1, 1, 0, 20, 8u << 20);
        break;
    default: // a PNG declaring 1,000,000 × 1,000,000 pixels
        bytes = testsupport::pngDeclaring(1000000, 1000000);
        expected = Image::Refusal::OverBudget;
        break;
    }
    Image::Refusal refusal = Image::Refusal::None;
    for (auto _ : state)
        benchmark::DoNotOptimize(Image::fromData(bytes, 1, refusal));
    if (refusal != expected)
        state.SkipWithError("not refused by its bound");
    state.counters["KB"] = double(bytes.size()) / 1024;
    state.counters["produced_MB"] = double(Image::lastDecodeWork().bytesProduced) / (1 << 20);
}
BENCHMARK(BM_DecodeHostile)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_DecodeWholeBudgetPng(benchmark::State& state)
{
    const auto bytes = testsupport::flatPng(4096, 4096);
    Image::Refusal refusal = Image::Refusal::None;
    for (auto _ : state)
        benchmark::DoNotOptimize(Image::fromData(bytes, 1, refusal));
    if (refusal != Image::Refusal::None)
        state.SkipWithError("a valid picture was refused");
}
BENCHMARK(BM_DecodeWholeBudgetPng)->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.2));

} // namespace

int main(int argc, char** argv)
{
    RunLoop::main().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
