#include "platform/ui/PdfDrawing.h"

#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/HelperProcess.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TestHooks.h"
#include "platform/foundation/WorkInFlight.h"
#include "platform/ui/PdfDrawingWire.h"
#include "platform/ui/PdfPages.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace platform {

struct PdfDrawing::State {
    std::mutex mutex;
    std::shared_ptr<HelperProcess> helper;
    bool cancelled = false;
};

namespace {

// A helper that neither answers nor dies, spending no processor time for this
// much real time (it waits on something), is ended. One that works is left to
// its own profiling timer, however long a loaded machine makes its work take.
constexpr double kStuckSeconds = 10;

std::atomic<int> helpersRunning{0};
std::atomic<double> pageSecondsForTests{0};
std::mutex programMutex;
std::string programForTests;
std::mutex endedMutex;
PdfDrawing::Ended lastEndedHelper;

const bool pdfPageSecondsHookRegistered = TestHooks::add({"PdfDrawing::setPageSecondsForTests",
    [] { return std::to_string(pageSecondsForTests.load()); },
    [] { return std::function<void()>([kept = pageSecondsForTests.load()] { pageSecondsForTests.store(kept); }); }});
const bool pdfProgramHookRegistered = TestHooks::add({"PdfDrawing::setProgramForTests",
    [] {
        std::lock_guard lock(programMutex);
        return programForTests.empty() ? std::string("the build's own") : programForTests;
    },
    [] {
        std::lock_guard lock(programMutex);
        return std::function<void()>([kept = programForTests] { PdfDrawing::setProgramForTests(kept); });
    }});

// The processor time the process `pid` has spent, as the kernel counts it
// (-1 when it cannot be read: the process has ended).
double processorSeconds(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // Its name, in parentheses, may hold anything: the fields count from after it.
    const auto named = text.rfind(')');
    if (named == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(named + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15)
            system = std::strtoull(field.c_str(), nullptr, 10);
    }
    if (!fields)
        return -1;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

// The helper's next line, waited for as long as it works between lines (its
// drawing of a page): TimedOut only when kStuckSeconds pass with none of its
// processor time spent.
HelperProcess::Read nextLine(HelperProcess& helper, std::string& line)
{
    double spent = processorSeconds(helper.processId());
    for (;;) {
        const auto read = helper.readLine(line, PdfDrawingWire::kMaxLine, kStuckSeconds);
        if (read != HelperProcess::Read::TimedOut)
            return read;
        const double now = processorSeconds(helper.processId());
        if (now < 0 || now <= spent)
            return read;
        spent = now;
    }
}

// Reads the helper's answer into `result`; Drawn or Unreadable when it answered
// whole, else Failed (what ended it tells more once it is reaped).
void readAnswer(HelperProcess& helper, int pixelWidth, PdfDrawing::Result& result)
{
    std::string line;
    result.ending = PdfDrawing::Ending::Failed;
    if (nextLine(helper, line) != HelperProcess::Read::Done)
        return;
    if (line == PdfDrawingWire::kUnreadable) {
        result.ending = PdfDrawing::Ending::Unreadable;
        return;
    }
    if (!PdfDrawingWire::readPages(line, result.pageCount))
        return;
    const int maxHeight = int(std::ceil(pixelWidth * PdfPages::kMaxAspect));
    for (;;) {
        if (nextLine(helper, line) != HelperProcess::Read::Done)
            return;
        if (line == PdfDrawingWire::kEnd) {
            result.ending = PdfDrawing::Ending::Drawn;
            return;
        }
        PdfDrawingWire::PageHead head;
        // A page is what was asked for, or the helper is not answering as it should.
        if (!PdfDrawingWire::readPage(line, head) || head.width != pixelWidth || head.height < 1
            || head.height > maxHeight || head.picturesLeftOff < 0
            || int(result.pages.size()) >= std::min(result.pageCount, PdfPages::kMaxPages))
            return;
        std::vector<std::uint8_t> rgba(std::size_t(head.width) * std::size_t(head.height) * 4);
        if (helper.readExactly(rgba.data(), rgba.size(), kStuckSeconds) != HelperProcess::Read::Done)
            return;
        result.pages.push_back(
            Image::fromPixels(head.width, head.height, std::move(rgba), PdfPages::kPixelsPerPoint));
        result.picturesLeftOff += head.picturesLeftOff;
    }
}

PdfDrawing::Result draw(PdfDrawing::State& state, const std::string& path, int pixelWidth, double pageSeconds)
{
    PdfDrawing::Result result;
    const std::string program = PdfDrawing::program();
    std::shared_ptr<HelperProcess> helper = HelperProcess::start({program, path, std::to_string(pixelWidth),
                                                                     std::to_string(PdfDrawing::kMaxBytes),
                                                                     std::to_string(pageSeconds)},
        PdfDrawing::kMaxBytes);
    if (!helper) {
        Log::line("pdf pages: cannot start " + (program.empty() ? std::string("the helper") : program));
        return result;
    }
    {
        std::lock_guard lock(state.mutex);
        state.helper = helper;
        if (state.cancelled)
            helper->kill();
    }
    readAnswer(*helper, pixelWidth, result);
    const bool answered
        = result.ending == PdfDrawing::Ending::Drawn || result.ending == PdfDrawing::Ending::Unreadable;
    if (!answered)
        helper->kill(); // a helper that stopped answering as it should is ended, alive or not
    const HelperProcess::Ended ended = helper->reap();
    bool cancelled = false;
    {
        std::lock_guard lock(state.mutex);
        state.helper.reset();
        cancelled = state.cancelled;
    }
    if (!answered && !cancelled) {
        if (ended.signal == SIGPROF || ended.signal == SIGKILL)
            result.ending = PdfDrawing::Ending::TooSlow; // its time, or it hung and was ended
        else if (ended.exitStatus == PdfDrawingWire::kOutOfMemory)
            result.ending = PdfDrawing::Ending::TooMuch;
        else
            HelperCrashes::report("pdf pages: helper ended by "
                + (ended.signal ? "signal " + std::to_string(ended.signal)
                                : "exit status " + std::to_string(ended.exitStatus)));
    }
    std::lock_guard lock(endedMutex);
    lastEndedHelper = {ended.signal, ended.exitStatus, ended.seconds, ended.peakBytes, lastEndedHelper.count + 1};
    return result;
}

} // namespace

std::shared_ptr<PdfDrawing> PdfDrawing::start(const std::string& path, double width, Done done)
{
    auto state = std::make_shared<State>();
    const int pixelWidth = std::max(1, int(std::lround(width * PdfPages::kPixelsPerPoint)));
    const double pageSeconds = pageSecondsLimit();
    ++helpersRunning;
    // In flight until its answer is posted: the thread is the program's own,
    // and nothing else tells that an answer is still to come.
    auto inFlight = WorkInFlight::token("PDF drawing");
    std::thread([state, path, pixelWidth, pageSeconds, done = std::move(done), inFlight]() mutable {
        LongLived::nameThread("hs-pdf-drawing");
        auto result = std::make_shared<Result>(draw(*state, path, pixelWidth, pageSeconds));
        --helpersRunning;
        RunLoop::main().post([state, result, done = std::move(done), inFlight] {
            if (!state->cancelled)
                done(std::move(*result));
        });
    }).detach();
    return std::shared_ptr<PdfDrawing>(new PdfDrawing(state));
}

void PdfDrawing::cancel()
{
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
    if (state_->helper)
        state_->helper->kill();
}

PdfDrawing::~PdfDrawing()
{
    cancel();
}

int PdfDrawing::running()
{
    return helpersRunning.load();
}

PdfDrawing::Ended PdfDrawing::lastEnded()
{
    std::lock_guard lock(endedMutex);
    return lastEndedHelper;
}

double PdfDrawing::pageSecondsLimit()
{
    const double forTests = pageSecondsForTests.load();
    return HelperProcess::kSlowdown * (forTests > 0 ? forTests : kMaxPageSeconds);
}

void PdfDrawing::setPageSecondsForTests(double seconds)
{
    pageSecondsForTests.store(seconds);
}

void PdfDrawing::setProgramForTests(const std::string& path)
{
    std::lock_guard lock(programMutex);
    programForTests = path;
}

std::string PdfDrawing::program()
{
    {
        std::lock_guard lock(programMutex);
        if (!programForTests.empty())
            return programForTests;
    }
#ifdef HS_PDF_PAGES_PROGRAM
    return HelperProcess::programBeside("hs-pdf-pages", HS_PDF_PAGES_PROGRAM);
#else
    return HelperProcess::programBeside("hs-pdf-pages", nullptr);
#endif
}

} // namespace platform
