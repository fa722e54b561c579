// Laying out long messages with emoji and web addresses: the emoji text view
// (codes become pictures, lines placed one by one) and the inline-image label
// (markup parsed, then laid out in a frame) at 500 / 2,000 / 5,000 / 20,000
// characters. Each round is one change of text, as a screen makes it; the cost
// should grow in step with the length (the fitted exponent is printed).
//
// Then the hostile shapes a message or post from someone else may take, at 10,
// 100 and 1,000 KB: a run without blanks, emoticon codes back to back, web
// addresses back to back, and blanks. The views lay them out in pieces of
// bounded length, so each costs in step with its length: the "Shape" cases lay
// the whole text out; the "Shown" cases are what the client pays, since the views
// cut what they show at their longest shown text.
#include "BenchSizes.h"
#include "discussion/DiscussionText.h"
#include "widgets/GlintTextView.h"
#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"
#include "widgets/ShownText.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/TextLayout.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <limits>

using namespace hs;
using namespace platform;

namespace {

// A message of `length` characters: sentences with emoji codes every few words
// (at the smallest sizes 500 at most).
std::string richTextMessage(std::size_t length, const char* last)
{
    length = benchBuilt(length, std::size_t(500));
    static const char* const kPhrase
        = "明天上午九点[微笑]开家长会，请准时参加[色]。详见 http://www.qln.cn/notice?id=12 See you at 9 [大哭] ";
    std::string text;
    while (Utf16::length(text) < length)
        text += kPhrase;
    return Utf16::cut(text, length - 1) + last;
}

void richTextSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(500)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.3));
    bench->Complexity(benchmark::oN);
}

// As a row shows a message: markup parsed, set, sized to fit and laid out.
void showInRow(InlayLabel& label, const std::string& markup)
{
    MarkupParser parser;
    AttributedString text = parser.attrStringFromMarkup(markup);
    TextAttributes font;
    font.font = Font::systemFont(14);
    text.addAttributes({0, text.length()}, font);
    label.setAttString(text, parser.images());
    const Size size = label.sizeThatFits({240, TextLayout::kUnbounded});
    label.setFrame(Rect(10, 10, size.width, size.height));
    label.layoutIfNeeded();
}

// As a chat bubble lays a message out, line by line: rounds alternate between two texts.
void showInBubble(benchmark::State& state, const std::string (&texts)[2], std::size_t maxShown)
{
    GlintTextView view(Rect(0, 0, 240, 2000));
    view.setMaxShownLength(maxShown);
    int round = 0;
    for (auto _ : state) {
        view.setText(texts[++round % 2]);
        view.layoutIfNeeded();
    }
    state.counters["lines"] = static_cast<double>(view.placedLines().size());
}

void BM_GlintTextView(benchmark::State& state)
{
    const std::string texts[] = {richTextMessage(state.range(0), "a"), richTextMessage(state.range(0), "b")};
    showInBubble(state, texts, ShownText::kMaxLength);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GlintTextView)->Apply(richTextSizes);

void BM_InlayLabel(benchmark::State& state)
{
    const std::string markups[] = {MarkupParser::markupFromText(richTextMessage(state.range(0), "a")),
        MarkupParser::markupFromText(richTextMessage(state.range(0), "b"))};
    InlayLabel label(Rect(0, 0, 240, 0));
    int round = 0;
    for (auto _ : state)
        showInRow(label, markups[++round % 2]);
    state.counters["lines"] = static_cast<double>(label.lines().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InlayLabel)->Apply(richTextSizes);

// --- hostile shapes

enum HostileShape { kNoBlanks, kEmoticonCodes, kAddresses, kBlanks };

// `kilobytes` of UTF-8 text of one shape, with `last` at its end (so that the
// rounds alternate between two texts, as new messages come).
std::string hostileText(int shape, std::size_t kilobytes, const char* last)
{
    const char* unit = shape == kNoBlanks ? "abcdefghijklmnopqrstuvwxyz0123456789"
        : shape == kEmoticonCodes         ? "[微笑][色][大哭]"
        : shape == kAddresses             ? "http://www.qln.cn/notice?id=12"
                                          : "    ";
    std::string text = "x";
    while (text.size() < benchSized(kilobytes) * 1024)
        text += unit;
    return text + last;
}

void hostileShapes(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"shape", "KB"});
    for (int shape : {kNoBlanks, kEmoticonCodes, kAddresses, kBlanks})
        for (int kilobytes : {10, 100, 1000})
            bench->Args({shape, kilobytes});
    bench->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.1))->MinTime(benchMinTime(0.2));
}

// What the client pays: the views' own cut, at the largest size.
void shownShapes(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"shape", "KB"});
    for (int shape : {kNoBlanks, kEmoticonCodes, kAddresses, kBlanks})
        bench->Args({shape, 1000});
    bench->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.1))->MinTime(benchMinTime(0.2));
}

constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// The label as a row shows a message (markup parsed, set, sized, laid out),
// showing `maxShown` characters at most.
void inlayLabelShape(benchmark::State& state, std::size_t maxShown)
{
    const std::string markups[]
        = {MarkupParser::markupFromText(hostileText(int(state.range(0)), state.range(1), "a")),
            MarkupParser::markupFromText(hostileText(int(state.range(0)), state.range(1), "b"))};
    InlayLabel label(Rect(0, 0, 240, 0));
    label.setMaxShownLength(maxShown);
    int round = 0;
    for (auto _ : state)
        showInRow(label, markups[++round % 2]);
    state.counters["lines"] = static_cast<double>(label.lines().size());
    state.counters["height"] = label.frame().height();
}
void BM_InlayLabelShape(benchmark::State& state)
{
    inlayLabelShape(state, kWhole);
}
BENCHMARK(BM_InlayLabelShape)->Apply(hostileShapes);
void BM_InlayLabelShown(benchmark::State& state)
{
    inlayLabelShape(state, ShownText::kMaxLength);
}
BENCHMARK(BM_InlayLabelShown)->Apply(shownShapes);

// The text view as a chat bubble lays a message out, line by line.
void glintTextViewShape(benchmark::State& state, std::size_t maxShown)
{
    const std::string texts[] = {hostileText(int(state.range(0)), state.range(1), "a"),
        hostileText(int(state.range(0)), state.range(1), "b")};
    showInBubble(state, texts, maxShown);
}
void BM_GlintTextViewShape(benchmark::State& state)
{
    glintTextViewShape(state, kWhole);
}
BENCHMARK(BM_GlintTextViewShape)->Apply(hostileShapes);
void BM_GlintTextViewShown(benchmark::State& state)
{
    glintTextViewShape(state, ShownText::kMaxLength);
}
BENCHMARK(BM_GlintTextViewShown)->Apply(shownShapes);

// A post's height as the discussion lists measure it.
void discussionTextHeightShape(benchmark::State& state, std::size_t maxShown)
{
    const std::string texts[] = {hostileText(int(state.range(0)), state.range(1), "a"),
        hostileText(int(state.range(0)), state.range(1), "b")};
    int round = 0;
    double height = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(height = DiscussionText::height(texts[++round % 2], 260, maxShown));
    state.counters["height"] = height;
}
void BM_DiscussionTextHeightShape(benchmark::State& state)
{
    discussionTextHeightShape(state, kWhole);
}
BENCHMARK(BM_DiscussionTextHeightShape)->Apply(hostileShapes);
void BM_DiscussionTextHeightShown(benchmark::State& state)
{
    discussionTextHeightShape(state, ShownText::kMaxLength);
}
BENCHMARK(BM_DiscussionTextHeightShown)->Apply(shownShapes);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
