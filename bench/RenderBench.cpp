// Text measurement, layout and drawing of a full screen: the costs paid on
// every label sizing and every window redraw; and the measuring of a message
// box's page as it arrives.
#include "clients/familyschool/SMSMsg.h"
#include "platform/render/Framesetter.h"
#include "platform/render/TextMeasurer.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include "BenchMain.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

const std::string kNotice = "家校通知：明天上午九点在学校礼堂召开全体家长会，请各位家长准时参加。Thanks!";

void BM_MeasureOneLine(benchmark::State& state)
{
    const TextFont font = TextFont::systemFont(14);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextMeasurer::sizeOf("王老师：作业已批改", font));
}
BENCHMARK(BM_MeasureOneLine);

void BM_MeasureWrapped(benchmark::State& state)
{
    const TextFont font = TextFont::systemFont(14);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextMeasurer::sizeOf(kNotice, font, {242, TextSize::kUnbounded}));
}
BENCHMARK(BM_MeasureWrapped);

void BM_FrameOfANotice(benchmark::State& state)
{
    TextStyle style;
    style.font = TextFont::systemFont(14);
    const AttributedText text(kNotice, style);
    for (auto _ : state)
        benchmark::DoNotOptimize(Framesetter(text).createFrame({}, {0, 0, 242, 3000}));
}
BENCHMARK(BM_FrameOfANotice);

void BM_RenderScreen(benchmark::State& state)
{
    auto screen = std::make_shared<View>(Rect(0, 0, 320, 568));
    screen->setBackgroundColor(Color::white());
    auto background = std::make_shared<ImageView>(Rect(0, 0, 320, 568));
    background->setImage(Image::named("guide01"));
    screen->addSubview(background);
    for (int i = 0; i < 12; ++i) {
        auto label = std::make_shared<Label>(Rect(10, 10 + 45 * i, 300, 40));
        label->setText(kNotice);
        label->setNumberOfLines(2);
        label->setFont(Font::systemFont(14));
        screen->addSubview(label);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*screen, 2));
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

// A full screen showing a 4096 × 4096 picture shrunk to fit 320 × 568 points at
// scale `range(0)`, as an image view shows a downloaded picture smaller than
// itself. The first frame makes the picture's surfaces; each later frame draws
// what was made. Cairo's filter, shrinking at draw time, samples about as many
// picture pixels for each pixel drawn as the picture is shrunk, squared.
ImagePtr largePicture()
{
    constexpr int kSide = 4096;
    std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::size_t pixel = i / 4;
        rgba[i] = std::uint8_t(pixel % kSide);
        rgba[i + 1] = std::uint8_t(pixel / kSide);
        rgba[i + 2] = std::uint8_t(pixel * 7);
        rgba[i + 3] = 255;
    }
    return Image::fromPixels(kSide, kSide, std::move(rgba));
}

std::shared_ptr<View> pictureScreen(const ImagePtr& picture)
{
    auto screen = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto view = std::make_shared<ImageView>(Rect(0, 0, 320, 568));
    view->setContentMode(ContentMode::ScaleAspectFill);
    view->setImage(picture);
    screen->addSubview(view);
    return screen;
}

void BM_ShrunkPictureFirstFrame(benchmark::State& state)
{
    const ImagePtr original = largePicture();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh picture (its pixels copied) has made nothing yet.
        std::vector<std::uint8_t> pixels = original->rgba();
        auto screen = pictureScreen(Image::fromPixels(4096, 4096, std::move(pixels)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*screen, double(state.range(0))));
    }
}
BENCHMARK(BM_ShrunkPictureFirstFrame)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(5));

void BM_ShrunkPictureFrame(benchmark::State& state)
{
    auto screen = pictureScreen(largePicture());
    ViewRenderer::renderPixels(*screen, double(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewRenderer::renderPixels(*screen, double(state.range(0))));
}
BENCHMARK(BM_ShrunkPictureFrame)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

// A message box measures each message's row with pango when its page arrives
// (MessageBoxBase::takePage), and only the rows of that page: the pages shown
// before keep their heights. So a page costs this however long the box is.
void BM_MessageBoxPage(benchmark::State& state)
{
    std::vector<hs::SMSMsg> page(10); // the boxes' page size
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i].sendername = "王老师";
        page[i].content = kNotice + std::string(i * 7, 'x');
    }
    for (auto _ : state)
        for (auto& message : page)
            message.calculateHeight();
    state.counters["s_per_message"] = benchmark::Counter(
        double(page.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MessageBoxPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
