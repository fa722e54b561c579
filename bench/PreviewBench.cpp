// What hostile downloaded files cost the document preview: a PDF whose page
// draws forms that draw forms, a PDF holding one picture of 20,000² or 32,000²
// pixels, texts of a megabyte and more, and texts of zeros or random bytes. Each is opened as a person opens
// it, until the preview shows what it can. Counted: the main thread's
// processor time from opening to shown and that of its longest turn, the
// program's peak memory, the drawing helper's processor time and peak
// memory as the kernel counted them, and for the hostile PDF closed while it
// draws, how long until the next preview's page shows.
#include "BenchSizes.h"
#include "MainLoopCost.h"
#include "support/SamplePdf.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/FileText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadTime.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/PdfDrawing.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

std::string downloaded(const std::string& name, const std::string& bytes)
{
    const std::string path = AppPaths::documents() + "/downloads/" + name;
    FileSystem::writeAtomically(path, bytes);
    return path;
}

// Opens the preview of `path` in a window and runs the main loop, one turn at a
// time, until it shows what it can.
MainLoopCost openUntilShown(const std::string& path, std::shared_ptr<DocumentPreviewController>& preview)
{
    MainLoopCost cost;
    const auto turn = [&cost](const auto& work) { cost.turn(work); };
    auto window = std::make_shared<Window>();
    turn([&] {
        preview = std::make_shared<DocumentPreviewController>(path);
        window->setRootViewController(preview);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (preview->isLoading() && std::chrono::steady_clock::now() < giveUp)
        turn([] { RunLoop::main().runOnce(0.05); });
    turn([&] { window->layoutIfNeeded(); });
    return cost;
}

void mainCounters(benchmark::State& state, const MainLoopCost& cost)
{
    cost.count(state);
}

void helperCounters(benchmark::State& state)
{
    RunLoop::main().runUntil([] { return PdfDrawing::running() == 0; }, 600);
    const auto ended = PdfDrawing::lastEnded();
    state.counters["helper_cpu_s"] = ended.seconds;
    state.counters["helper_peak_MB"] = double(ended.peakBytes) / (1 << 20);
    state.counters["helper_signal"] = ended.signal;
}

// Eight forms deep, each drawing the one below ten times: drawn until the
// page's processor time ends the helper.
void BM_PdfOfNestedForms(benchmark::State& state)
{
    const std::string path = downloaded("套娃.pdf", testsupport::pdfOfNestedForms(8, 10));
    for (auto _ : state) {
        std::shared_ptr<DocumentPreviewController> preview;
        mainCounters(state, openUntilShown(path, preview));
        helperCounters(state);
    }
}
BENCHMARK(BM_PdfOfNestedForms)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(1));

// The same, closed while it draws; then a plain PDF opened: the real time
// from the close until its page shows.
void BM_PdfNextAfterAClosedHostileOne(benchmark::State& state)
{
    const std::string hostile = downloaded("套娃.pdf", testsupport::pdfOfNestedForms(8, 10));
    const std::string plain = downloaded("一页.pdf", testsupport::pdfWithPages({{595, 842}}));
    for (auto _ : state) {
        auto preview = std::make_shared<DocumentPreviewController>(hostile);
        auto window = std::make_shared<Window>();
        window->setRootViewController(preview);
        window->makeKeyAndVisible();
        // Let its helper get well into the page.
        const auto drawing = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        RunLoop::main().runUntil([&] { return std::chrono::steady_clock::now() > drawing; });
        const auto closed = std::chrono::steady_clock::now();
        preview->done();
        preview = nullptr;
        window = nullptr;
        std::shared_ptr<DocumentPreviewController> next;
        mainCounters(state, openUntilShown(plain, next));
        state.counters["next_shown_s"]
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
        helperCounters(state);
    }
}
BENCHMARK(BM_PdfNextAfterAClosedHostileOne)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

// One A4 page covered by one picture of side × side pixels.
void BM_PdfOfOneHugePicture(benchmark::State& state)
{
    const int side = int(state.range(0));
    const std::string path
        = downloaded("大图" + std::to_string(side) + ".pdf", testsupport::pdfWithPicture(side, side));
    for (auto _ : state) {
        std::shared_ptr<DocumentPreviewController> preview;
        mainCounters(state, openUntilShown(path, preview));
        helperCounters(state);
    }
    state.counters["file_KB"] = double(FileSystem::readFile(path)->size()) / 1024;
}
BENCHMARK(BM_PdfOfOneHugePicture)->Arg(20000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

// A page of `count` distinct photos of 4096 × 4096 pixels (the most a picture
// may have), each drawn `draws` times, as an album printed to PDF: progressive
// JPEGs of a camera's grain, 4 to 5 MB each. Two of them are the most a page
// is drawn from (PdfPages::kMaxPagePicturePixels): the pair (1, 2) is a page
// at the bound, the rest are past it and show the first two.
void BM_PdfOfPhotos(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int draws = int(state.range(1));
    std::vector<std::string> photos;
    for (int i = 0; i < count; ++i)
        photos.push_back(testsupport::progressiveJpeg(4096, 4096, unsigned(i + 1)));
    const std::string path = downloaded("相册" + std::to_string(count) + "x" + std::to_string(draws) + ".pdf",
        testsupport::pdfWithJpegs(photos, draws));
    for (auto _ : state) {
        std::shared_ptr<DocumentPreviewController> preview;
        mainCounters(state, openUntilShown(path, preview));
        helperCounters(state);
    }
    state.counters["file_MB"] = double(FileSystem::readFile(path)->size()) / (1 << 20);
    state.counters["limit_s"] = PdfDrawing::pageSecondsLimit();
}
BENCHMARK(BM_PdfOfPhotos)
    ->ArgsProduct({{1, 2, 4, 6}, {1}})
    ->Args({1, 2})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(3));

// A page of one small picture drawn `draws` times (icons, a page of thumbnails):
// PdfPages::kMaxPagePictures of them is a page at the bound.
void BM_PdfOfIcons(benchmark::State& state)
{
    const int draws = int(state.range(0));
    const std::string path = downloaded("图标" + std::to_string(draws) + ".pdf",
        testsupport::pdfWithJpegs({testsupport::progressiveJpeg(32, 32, 1)}, draws));
    for (auto _ : state) {
        std::shared_ptr<DocumentPreviewController> preview;
        mainCounters(state, openUntilShown(path, preview));
        helperCounters(state);
    }
}
BENCHMARK(BM_PdfOfIcons)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

// A downloaded text of `megabytes` of "[" (0) or of Chinese (1).
void BM_TextOfMegabytes(benchmark::State& state)
{
    const auto megabytes = std::size_t(state.range(0));
    const bool chinese = state.range(1) == 1;
    std::string text;
    while (text.size() < megabytes << 20)
        text += chinese ? "汉字排版" : "[[[[";
    const std::string path = downloaded("长文.txt", text);
    for (auto _ : state) {
        std::shared_ptr<DocumentPreviewController> preview;
        mainCounters(state, openUntilShown(path, preview));
    }
}
BENCHMARK(BM_TextOfMegabytes)->Args({1, 0})->Args({1, 1})->Args({10, 0})->Unit(benchmark::kMillisecond)->Iterations(benchIterations(5));

// A downloaded .txt of hostile bytes: a megabyte of zeros (0), a sparse file
// of 10 GB that reads as zeros (1), a megabyte of random bytes (2), one chain
// of joined emoji of 2,000 UTF-16 units (3) and of 20,000 (4).
void BM_TextOfHostileBytes(benchmark::State& state)
{
    std::string path;
    switch (state.range(0)) {
    case 0:
        path = downloaded("零.txt", std::string(1 << 20, '\0'));
        break;
    case 1:
        path = downloaded("稀疏.txt", "");
        if (::truncate(path.c_str(), 10LL << 30) != 0) {
            state.SkipWithError("no sparse file");
            return;
        }
        break;
    case 3:
    case 4: {
        std::string chain = "👩";
        for (int i = 0; i < (state.range(0) == 3 ? 666 : 6666); ++i)
            chain += "\u200D👩";
        path = downloaded("表情.txt", chain);
        break;
    }
    default: {
        std::mt19937 random(117);
        std::string bytes(1 << 20, '\0');
        for (char& byte : bytes)
            byte = char(random());
        path = downloaded("随机.txt", bytes);
        break;
    }
    }
    for (auto _ : state) {
        std::shared_ptr<DocumentPreviewController> preview;
        MainLoopCost cost = openUntilShown(path, preview);
        // Its text is laid out where it is drawn: the first frame is a turn too.
        cost.turn([&] { benchmark::DoNotOptimize(ViewRenderer::renderPixels(*preview->view(), 2)); });
        mainCounters(state, cost);
    }
    ::unlink(path.c_str());
}
BENCHMARK(BM_TextOfHostileBytes)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(3));

// A downloaded .txt as much as the preview reads (4 KB and the byte that
// says the file goes on) in each encoding it tells apart, and short ones:
// Chinese in GB18030 (0, and "老师好" 1), UTF-8 with a stray byte in every
// hundred characters and its last character cut before a line end (2), Chinese
// in UTF-16LE without a mark (3), ISO-2022-JP (4), UTF-32LE without a mark (5),
// random bytes (6), one NUL (7), traditional Chinese in Big5 (8), a roster of
// names parted by blanks in GB18030 (9), French in Windows' western code page
// (10). Counted besides the main loop's: the processor time of reading its
// encoding and characters alone (every encoding's reading weighed).
void BM_TextInEachEncoding(benchmark::State& state)
{
    const std::size_t most = DocumentPreviewController::kMaxTextBytes + 1;
    const auto filled = [most](const std::string& unit) {
        std::string bytes;
        while (bytes.size() < most)
            bytes += unit;
        return bytes.substr(0, most);
    };
    std::string bytes;
    switch (state.range(0)) {
    case 0:
        bytes = filled("\xC3\xF7\xCC\xEC\xCF\xC2\xCE\xE7\xC8\xFD\xB5\xE3\xBF\xAA\xBC\xD2\xB3\xA4\xBB\xE1\xA3"
                       "\xAC"); // 明天下午三点开家长会，
        break;
    case 1:
        bytes = "\xC0\xCF\xCA\xA6\xBA\xC3"; // 老师好
        break;
    case 2: {
        std::string hundred;
        for (int i = 0; i < 100; ++i)
            hundred += "家";
        bytes = filled(hundred + "\xB0");
        bytes = bytes.substr(0, most - 4) + "\xE5\xAE\r\n";
        break;
    }
    case 3:
        bytes = filled(std::string("\x01\x80\x08\x5E\x7D\x59\x0C\xFF", 8)); // 老师好，
        break;
    case 4:
        bytes = filled("\x1B$B$3$s$K$A$O!\"@h@8!#\x1B(B\n"); // こんにちは、先生。
        break;
    case 5:
        bytes = filled(std::string("\x2C\x7B\0\0\x00\x4E\0\0\xFE\x8B\0\0\n\0\0\0", 16)); // 第一课
        break;
    case 6: {
        std::mt19937 random(7);
        bytes.resize(most);
        for (char& byte : bytes)
            byte = char(random());
        break;
    }
    case 7:
        bytes = std::string(1, '\0');
        break;
    case 8:
        bytes = filled("\xA9\xFA\xA4\xD1\xB6\x7D\xAE\x61\xAA\xF8\xB7\x7C\xA1\x41"); // 明天開家長會，
        break;
    case 9:
        bytes = "\xC0\xEE\xC4\xC8 \xBB\xC6\xC0\xF6 \xD6\xDC\xBD\xDC \xCD\xF5\xB7\xBC \xD5\xC5\xCE\xB0"; // 李娜 黄丽 周杰 王芳 张伟
        break;
    default:
        bytes = filled("R\xE9union des parents, f\xEAte de l'\xE9" "cole \x85 15 h. ");
        break;
    }
    const std::string path = downloaded("编码.txt", bytes);
    for (auto _ : state) {
        std::shared_ptr<DocumentPreviewController> preview;
        MainLoopCost cost = openUntilShown(path, preview);
        cost.turn([&] { benchmark::DoNotOptimize(ViewRenderer::renderPixels(*preview->view(), 2)); });
        mainCounters(state, cost);
        const std::string_view read(bytes.data(), std::min(bytes.size(), most - 1));
        const double before = threadProcessorSeconds();
        benchmark::DoNotOptimize(FileText::decode(read, bytes.size() == most));
        state.counters["reader_cpu_ms"] = (threadProcessorSeconds() - before) * 1e3;
    }
}
BENCHMARK(BM_TextInEachEncoding)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

} // namespace

int main(int argc, char** argv)
{
    RunLoop::main().bindToCurrentThread();
    AppPaths::setHome(AppPaths::makeTemporaryHome());
    FileSystem::makeDirectories(AppPaths::documents() + "/downloads");
    // The check runs each case once to see it end (scripts/run-benches): a
    // hostile page is ended at a tenth of its processor time.
    if (benchSmallestSizes())
        PdfDrawing::setPageSecondsForTests(PdfDrawing::kMaxPageSeconds / 10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
