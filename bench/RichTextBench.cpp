// Laying out long messages with emoji and web addresses: the emoji text view
// (codes become pictures, lines placed one by one) and the inline-image label
// (markup parsed, then laid out in a frame) at 500 / 2,000 / 5,000 / 20,000
// characters. Each round is one change of text, as a screen makes it; the cost
// should grow in step with the length (the fitted exponent is printed).
#include "widgets/GlintTextView.h"
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/TextLayout.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace hs;
using namespace platform;

namespace {

// A message of `length` characters: sentences with emoji codes every few words.
std::string richTextMessage(std::size_t length, const char* last)
{
    static const char* const kPhrase
        = "明天上午九点[微笑]开家长会，请准时参加[色]。详见 http://www.qln.cn/notice?id=12 See you at 9 [大哭] ";
    std::string text;
    while (Utf16::length(text) < length)
        text += kPhrase;
    return Utf16::cut(text, length - 1) + last;
}

void richTextSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(500)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
    bench->Complexity(benchmark::oN);
}

void BM_GlintTextView(benchmark::State& state)
{
    const std::string texts[] = {richTextMessage(state.range(0), "a"), richTextMessage(state.range(0), "b")};
    GlintTextView view(Rect(0, 0, 240, 2000));
    int round = 0;
    for (auto _ : state) {
        view.setText(texts[++round % 2]);
        view.layoutIfNeeded();
    }
    state.counters["lines"] = static_cast<double>(view.placedLines().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GlintTextView)->Apply(richTextSizes);

// As a row shows a message: markup parsed, set, sized to fit and laid out.
void BM_InlayLabel(benchmark::State& state)
{
    const std::string markups[] = {MarkupParser::markupFromText(richTextMessage(state.range(0), "a")),
        MarkupParser::markupFromText(richTextMessage(state.range(0), "b"))};
    InlayLabel label(Rect(0, 0, 240, 0));
    TextAttributes font;
    font.font = Font::systemFont(14);
    int round = 0;
    for (auto _ : state) {
        MarkupParser parser;
        AttributedString text = parser.attrStringFromMarkup(markups[++round % 2]);
        text.addAttributes({0, text.length()}, font);
        label.setAttString(text, parser.images());
        const Size size = label.sizeThatFits({240, TextLayout::kUnbounded});
        label.setFrame(Rect(10, 10, size.width, size.height));
        label.layoutIfNeeded();
    }
    state.counters["lines"] = static_cast<double>(label.lines().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InlayLabel)->Apply(richTextSizes);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
