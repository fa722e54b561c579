// What hostile texts cost where a person sees them: a text of NULs among
// letters (" " + NUL + a thousand "y", repeated), one of NULs only, line
// ends inside a paragraph before a closing quote and a right-to-left letter,
// one chain of joined emoji ("👩" + ZWJ "👩" …: 4,700 bytes are 2,000 UTF-16
// units, 46,700 bytes 20,000) and lines ending in sixty blanks, in a class feed row, a chat bubble, a
// received chat message shown in its open conversation, and laid out at widths of one character or less.
// Counted: the main thread's processor time of its longest turn (a row or a bubble measured, laid out and
// drawn is one turn) and the process's peak memory: run one benchmark a process (--benchmark_filter) to read
// the peak as its own. The stores and the community look-up log to standard error: run with 2>/dev/null.
// HS_BENCH_COLD_FONTS=1: the first text loads the fonts (a program's first screen).
#include "chat/MessageDisplayViewController.h"
#include "chat/QVMessageTableViewCell.h"
#include "classspace/ClassDiscussionCell.h"
#include "clients/community/FDModel.h"
#include "core/DatabaseQueue.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/TextMeasurer.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ChatKitMessage.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "MainLoopCost.h"
#include "BenchMain.h"
#include "ChatBenchSession.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

using namespace hs;

namespace {

// The texts, by the benchmark's first argument, of about `bytes`: at the
// smallest sizes of the least bytes listed, 3,003 (a chain of emoji, 4,700:
// the 2,000 units a bubble shows).
std::string hostileText(long kind, std::size_t bytes)
{
    bytes = benchBuilt(bytes, std::size_t(kind == 3 ? 4700 : 3003));
    std::string unit;
    switch (kind) {
    case 0: // the crash's shape
        unit = " " + std::string(1, '\0') + std::string(1000, 'y');
        break;
    case 1: // NULs only
        unit = std::string(1024, '\0');
        break;
    case 2: // line ends inside a paragraph before a closing quote
        unit = "\u0085”ب\v”ب\f”ب";
        break;
    case 3: { // one chain of joined emoji
        std::string text = "👩";
        while (text.size() + 7 <= bytes)
            text += "\u200D👩";
        return text;
    }
    default: // lines that end in blanks
        unit = "See you tomorrow" + std::string(60, ' ') + "\n第一行 \n";
        break;
    }
    std::string text;
    while (text.size() < bytes)
        text += unit;
    return text;
}

void counters(benchmark::State& state, const MainLoopCost& turns, const std::string& text)
{
    state.counters["longest_turn_cpu_ms"] = turns.longestTurn * 1e3;
    state.counters["peak_MB"] = MainLoopCost::processPeakMegabytes();
    state.counters["text_KB"] = double(text.size()) / 1024;
}

// A class feed row of the text: its height asked, the row made, laid out and
// drawn at the phone's scale, as the feed shows it.
void BM_HostileTextClassRow(benchmark::State& state)
{
    const std::string text = hostileText(state.range(0), std::size_t(state.range(1)));
    const platform::Json item = {{"feed_type", 2}, {"href", ""}, {"source_id", "1"}, {"post_id", "1"},
        {"title", text}, {"attachment", platform::Json::array()}, {"prefix", ""}, {"message", ""},
        {"user",
            {{"type", "1"}, {"id", "2001"}, {"sex", "女"}, {"nickname", "王老师"}, {"school", "阳光实验小学"},
                {"profile_url", ""}}},
        {"update_time", "2026-09-12 10:05:00"},
        {"comments", {{"count", 0}, {"comment", platform::Json::array()}}}};
    const std::optional<FDModel> model = FDModel::fromDict(item);
    if (!model) {
        state.SkipWithError("the item was not read");
        return;
    }
    MainLoopCost turns;
    for (auto _ : state) {
        turns.turn([&] {
            const double height = ClassDiscussionCell::rowHeight(*model);
            auto cell = std::make_shared<ClassDiscussionCell>();
            cell->setFrame(platform::Rect(0, 0, 320, height));
            cell->configCellWithModel(*model, platform::IndexPath::forRow(0, 0));
            cell->layoutIfNeeded();
            benchmark::DoNotOptimize(platform::ViewRenderer::renderPixels(*cell, 2));
        });
    }
    counters(state, turns, text);
}

// A received chat bubble of the text: its row's height asked, the row made,
// laid out and drawn, as the conversation shows it.
void BM_HostileTextBubble(benchmark::State& state)
{
    const std::string text = hostileText(state.range(0), std::size_t(state.range(1)));
    platform::ChatKitMessage message;
    message.messageMediaType = platform::ChatKitMessage::Text;
    message.bubbleMessageType = platform::ChatKitMessage::Receiving;
    message.text = text;
    message.sender = "王老师";
    message.timestamp = 1700000000;
    MainLoopCost turns;
    for (auto _ : state) {
        turns.turn([&] {
            const double height = QVMessageTableViewCell::calculateCellHeightWithMessage(message, true);
            auto cell = std::make_shared<QVMessageTableViewCell>(message, true, "bench");
            cell->setFrame(platform::Rect(0, 0, 320, height));
            cell->configureCellWithMessage(message, true);
            cell->layoutIfNeeded();
            benchmark::DoNotOptimize(platform::ViewRenderer::renderPixels(*cell, 2));
        });
    }
    counters(state, turns, text);
}

// A chat message of the text received while its conversation is open: from
// the frame's arrival, through its storing and its row, to the window laid out
// and drawn.
void BM_HostileTextReceived(benchmark::State& state)
{
    const std::string text = hostileText(state.range(0), std::size_t(state.range(1)));
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    platform::UserDefaults::standard().setString("login_name", "13800000001");
    testsupport::FakeChatServer* server = chatBenchSession();
    if (!server) {
        state.SkipWithError("the chat session did not log in");
        return;
    }
    MainLoopCost turns;
    for (auto _ : state) {
        auto screen = std::make_shared<MessageDisplayViewController>();
        screen->type = 1;
        screen->contact_id = "2001";
        auto window = UiDriver::showInWindow(std::make_shared<platform::NavigationController>(screen));
        UiDriver(window).finishAnimations();
        const std::size_t before = screen->messages().size();
        server->push({{"type", "message"}, {"from", {{"id", 2001}, {"name", "王老师"}}}, {"content", text},
            {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "王老师"}});
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (screen->messages().size() == before && std::chrono::steady_clock::now() < giveUp)
            turns.turn([] { platform::RunLoop::main().runOnce(0.05); });
        if (screen->messages().size() == before) {
            state.SkipWithError("the message was not shown");
            return;
        }
        turns.turn([&] {
            window->layoutIfNeeded();
            benchmark::DoNotOptimize(platform::ViewRenderer::renderPixels(*window, 2));
        });
        DatabaseQueue::shared().drain();
    }
    counters(state, turns, text);
}

// The text measured at a width of `range(2)` points, as a label measures it.
void BM_HostileTextNarrow(benchmark::State& state)
{
    const std::string text = hostileText(state.range(0), std::size_t(state.range(1)));
    platform::TextStyle style;
    style.font = platform::TextFont::systemFont(14);
    const platform::AttributedText attributed(text, style);
    const double width = double(state.range(2));
    MainLoopCost turns;
    for (auto _ : state)
        turns.turn([&] {
            benchmark::DoNotOptimize(
                platform::TextMeasurer::sizeOf(attributed, {width, platform::TextSize::kUnbounded}));
        });
    counters(state, turns, text);
}

void hostileKinds(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"kind", "bytes"})
        ->ArgsProduct({{0, 1, 2}, {3003, 1 << 20}})
        ->ArgsProduct({{3}, {3507, 4700, 7000, 46700}})
        ->ArgsProduct({{4}, {3003, 65536}})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(benchIterations(3));
}

BENCHMARK(BM_HostileTextClassRow)->Apply(hostileKinds);
BENCHMARK(BM_HostileTextBubble)->Apply(hostileKinds);
// A frame of a megabyte is past what the chat session takes (it reconnects).
BENCHMARK(BM_HostileTextReceived)
    ->ArgNames({"kind", "bytes"})
    ->ArgsProduct({{0, 1, 2}, {3003, 65536}})
    ->ArgsProduct({{3}, {4700, 7000}})
    ->ArgsProduct({{4}, {3003}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(3));
BENCHMARK(BM_HostileTextNarrow)
    ->ArgNames({"kind", "bytes", "width"})
    ->ArgsProduct({{0, 1, 2}, {3003, 65536}, {0, 9}})
    ->ArgsProduct({{3}, {4700, 46700}, {9, 176}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(3));

} // namespace

int main(int argc, char** argv)
{
    // The fonts loaded first, as a program that has drawn its first screen has
    // them: the turns count the text's own cost. HS_BENCH_COLD_FONTS=1 leaves
    // them to the first text, as a program's first screen finds them.
    if (!std::getenv("HS_BENCH_COLD_FONTS"))
        platform::TextMeasurer::sizeOf(
            platform::AttributedText("预热 warm 😀 ب \x01", {}), {100, platform::TextSize::kUnbounded});
    return runBenchmarksOnTheMainLoop(argc, argv);
}
