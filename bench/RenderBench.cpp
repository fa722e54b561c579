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

#include <benchmark/benchmark.h>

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
