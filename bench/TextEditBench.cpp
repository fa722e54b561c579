// One key typed into a long notice or post in the text view: at the end and in
// the middle of texts of 500 / 5,000 / 20,000 characters, of paragraphs and of
// one paragraph without line breaks. A key is the edit,
// the content sized to the text, the caret placed and scrolled into sight, as
// the keyboard makes it. It should stay well within a frame at 5,000 and grow
// in step with the length (the fitted exponent is printed).
#include "support/UiDriver.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include "BenchMain.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A notice of `length` UTF-16 units: paragraphs of Chinese and Latin text with
// an emoji now and then, as teachers write them (or one paragraph).
std::string noticeText(std::size_t length, bool paragraphs)
{
    static const char* const kSentence
        = "各位家长好，本周五下午两点举行家长会👍🏽，请准时到校。Please "
          "bring the signed form. ";
    std::string text;
    for (int sentence = 1; Utf16::length(text) < length; ++sentence)
        text += paragraphs && sentence % 4 == 0 ? "\n" : kSentence;
    return Utf16::cut(text, length);
}

struct NoticeScreen : ViewController {
    std::shared_ptr<TextView> notice = std::make_shared<TextView>(Rect(10, 70, 300, 200));
    void viewDidLoad() override { view()->addSubview(notice); }
};

void keyAt(benchmark::State& state, bool middle, bool paragraphs = true)
{
    auto screen = std::make_shared<NoticeScreen>();
    auto window = UiDriver::showInWindow(screen);
    TextView& notice = *screen->notice;
    notice.setText(noticeText(std::size_t(state.range(0)), paragraphs));
    notice.becomeFirstResponder();
    const size_t at = middle ? notice.length() / 2 : notice.length();
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    // A different character each time, as typing makes texts never laid out before.
    char32_t key = 0x4E00;
    for (auto _ : state) {
        notice.setSelectedRange({at, 0});
        keyboard.type(Utf16::fromUtf16(std::u16string(1, char16_t(key))));
        key = key == 0x9FA5 ? 0x4E00 : key + 1;
        state.PauseTiming();
        keyboard.deleteBackward();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    keyboard.reset();
}

void BM_KeyAtEnd(benchmark::State& state)
{
    keyAt(state, false);
}

void BM_KeyInMiddle(benchmark::State& state)
{
    keyAt(state, true);
}

void BM_KeyAtEndOfOneParagraph(benchmark::State& state)
{
    keyAt(state, false, false);
}

void BM_KeyInMiddleOfOneParagraph(benchmark::State& state)
{
    keyAt(state, true, false);
}

void noticeSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.3));
    bench->Complexity(benchmark::oN);
}

BENCHMARK(BM_KeyAtEnd)->Apply(noticeSizes);
BENCHMARK(BM_KeyInMiddle)->Apply(noticeSizes);
BENCHMARK(BM_KeyAtEndOfOneParagraph)->Apply(noticeSizes);
BENCHMARK(BM_KeyInMiddleOfOneParagraph)->Apply(noticeSizes);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
