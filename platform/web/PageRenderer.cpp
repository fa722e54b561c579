#include "platform/web/PageRenderer.h"
#include "platform/web/PageRendererWire.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/HelperProcess.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TestHooks.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr const char* kProgramName = "hs-page-renderer";

// A renderer hangs when it makes no progress: it neither answers nor spends
// processor time (it waits on something, or was stopped) for this long. One
// that is slow because the machine is busy still spends, however little, and is
// waited for: its processor time limit ends a page that is too much work.
constexpr double kStuckSeconds = 10;
// How often the renderer's processor time is looked at while it is silent.
constexpr double kProgressCheckSeconds = 0.25;
// A renderer that hangs this many pages in a row (each page's renderer fresh)
// rests for kRestSeconds: the pages meanwhile are their words at once, under
// the notice that says so, rather than each waiting out another hang.
constexpr int kHangsBeforeRest = 3;
constexpr double kRestSeconds = 60;

// What processorLimit() gives instead of the build's own, when above 0.
std::atomic<double> processorLimitForTests{0};
// The stretch without progress that judges a renderer hung, and the rest
// after hangs in a row, instead of the build's own, when above 0.
std::atomic<double> stuckSecondsForTests{0};
std::atomic<double> restSecondsForTests{0};
// The program setProgramForTests last handed the renderer's thread ("" for the build's own).
std::mutex rendererProgramMutex;
std::string rendererProgramSet;

const bool rendererLimitHookRegistered = TestHooks::add({"PageRenderer::setProcessorLimitForTests",
    [] { return std::to_string(processorLimitForTests.load()); },
    [] {
        return std::function<void()>(
            [kept = processorLimitForTests.load()] { processorLimitForTests.store(kept); });
    }});
const bool rendererHangHookRegistered = TestHooks::add({"PageRenderer::setHangJudgementForTests",
    [] { return std::to_string(stuckSecondsForTests.load()) + " " + std::to_string(restSecondsForTests.load()); },
    [] {
        return std::function<void()>([stuck = stuckSecondsForTests.load(), rest = restSecondsForTests.load()] {
            stuckSecondsForTests.store(stuck);
            restSecondsForTests.store(rest);
        });
    }});
const bool rendererProgramHookRegistered = TestHooks::add({"PageRenderer::setProgramForTests",
    [] {
        std::lock_guard lock(rendererProgramMutex);
        return rendererProgramSet.empty() ? std::string("the build's own") : rendererProgramSet;
    },
    [] {
        std::lock_guard lock(rendererProgramMutex);
        return std::function<void()>([kept = rendererProgramSet] { PageRenderer::setProgramForTests(kept); });
    }});

double stuckSeconds()
{
    const double forTests = stuckSecondsForTests.load();
    return forTests > 0 ? forTests : kStuckSeconds;
}

double restSeconds()
{
    const double forTests = restSecondsForTests.load();
    return forTests > 0 ? forTests : kRestSeconds;
}

// What ended a renderer that is no limit of its own: its status told.
std::string endedHow(int status)
{
    if (WIFSIGNALED(status))
        return std::string("signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status))
            + ")";
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

// What /proc tells of a process: the processor time it has taken so far
// (user and system), and whether it is runnable ('R': running, or waiting only
// for a core of the busy machine).
struct ProcessStat {
    double seconds = 0;
    bool runnable = false;
};

ProcessStat processStat(pid_t pid)
{
    ProcessStat out;
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file)
        return out;
    char buffer[1024] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    // The fields after the command's name, which ends at the last ')': the
    // state is the 3rd, utime and stime the 14th and 15th.
    const char* after = std::strrchr(buffer, ')');
    if (!after || n == 0)
        return out;
    char state = 0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(after + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &utime, &stime)
        != 3)
        return out;
    out.seconds = double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
    out.runnable = state == 'R';
    return out;
}

double processorSeconds(pid_t pid)
{
    return processStat(pid).seconds;
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

} // namespace

struct PageRenderer::Impl {
    struct Job {
        Page page;
        std::weak_ptr<const void> owner;
        Answer answer;
        std::optional<std::string> program; // a test's renderer program instead of a page
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool running = false;
    int started = 0;
    int answered = 0; // pages whose answers were posted to the main loop
    Ended ended;
    pid_t current = -1; // pid, for processId()

    // The renderer process (worker thread only).
    pid_t pid = -1;
    int socket = -1;
    double secondsBeforePage = 0; // the renderer's processor time when its last page was sent
    std::string programForTests;
    int hungInARow = 0; // pages whose renderer hung since one last answered
    std::optional<std::chrono::steady_clock::time_point> restingUntil; // after hangs in a row

    void enqueue(Job job)
    {
        std::lock_guard lock(mutex);
        const bool page = !job.program;
        jobs.push_back(std::move(job));
        if (page)
            AwaitedAnswers::raise();
        if (!running) {
            running = true;
            std::thread([this] {
                // Waits for pages for good; its renderer is kept for the next one.
                LongLived::nameLongLivedThread("hs-page-render");
                work();
            }).detach();
        }
        wake.notify_one();
    }

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (job.program) {
                stop(false);
                programForTests = *job.program;
                hungInARow = 0;
                restingUntil.reset();
                continue;
            }
            if (job.owner.expired()) {
                AwaitedAnswers::lower();
                continue;
            }
            const Verdict verdict = render(job.page);
            // The answer is awaited until the page it brings has been shown, or
            // until the main loop dropped it unrun (a test's end discards it).
            auto shown = std::shared_ptr<void>(nullptr, [](void*) { AwaitedAnswers::lower(); });
            RunLoop::main().post([answer = std::move(job.answer), verdict, shown]() mutable {
                answer(verdict);
                shown.reset();
            });
            {
                std::lock_guard lock(mutex);
                ++answered;
            }
        }
    }

    Verdict render(const Page& page)
    {
        if (resting())
            return HtmlBounds::Fallback::Resting;
        if (pid < 0) {
            if (const auto refused = start())
                return refused;
        }
        PageRendererWire::Head head;
        head.width = page.width;
        head.height = page.height;
        head.seconds = processorLimit();
        head.baseBytes = page.baseURL.size();
        head.htmlBytes = page.html.size();
        const std::string line = PageRendererWire::headLine(head);
        secondsBeforePage = processorSeconds(pid);
        const bool sent = sendAll(socket, line.data(), line.size())
            && sendAll(socket, page.baseURL.data(), page.baseURL.size())
            && sendAll(socket, page.html.data(), page.html.size());
        double seconds = 0;
        std::string answer;
        Verdict verdict;
        const Read read = sent ? readLine(answer) : Read::Closed;
        if (read == Read::Line && PageRendererWire::readShown(answer, seconds, verdict)) {
            hungInARow = 0;
            return verdict;
        }
        return failed(read, "on a page");
    }

    // Resting after hangs in a row; the rest over, renderers start again.
    bool resting()
    {
        if (restingUntil && std::chrono::steady_clock::now() >= *restingUntil) {
            restingUntil.reset();
            hungInARow = 0;
            Log::line("page renderer: rested, pages are rendered again");
        }
        return restingUntil.has_value();
    }

    enum class Read { Line, Closed, Stuck, Malformed };

    // Whether the renderer made progress since the last look: its processor
    // time grew, or it is runnable (a renderer on a busy machine waits for a
    // core, and is not hung for the machine's being busy). A stopped renderer,
    // or one asleep waiting on something, spends nothing and is not runnable.
    struct Progress {
        double seconds = -1;
        std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();

        // False once `process` has made no progress for stuckSeconds().
        bool goesOn(pid_t process)
        {
            const ProcessStat now = processStat(process);
            const auto clock = std::chrono::steady_clock::now();
            if (now.seconds != seconds || now.runnable) {
                seconds = now.seconds;
                since = clock;
            }
            return std::chrono::duration<double>(clock - since).count() < stuckSeconds();
        }
    };

    // Reads one line, `got`, for as long as the renderer makes progress.
    Read readLine(std::string& got)
    {
        got.clear();
        Progress progress;
        while (got.empty() || got.back() != '\n') {
            pollfd fd{socket, POLLIN, 0};
            const int ready = ::poll(&fd, 1, int(kProgressCheckSeconds * 1000));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                if (!progress.goesOn(pid))
                    return Read::Stuck;
                continue;
            }
            if (ready < 0)
                return Read::Closed;
            char c = 0;
            const ssize_t n = ::recv(socket, &c, 1, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Read::Closed; // it ended
            if (got.size() > 64)
                return Read::Malformed;
            got += c;
        }
        return Read::Line;
    }

    // The renderer did not answer as it should: it is ended, and the page is
    // its words under the notice of why. Its own limits are a page's answer;
    // anything else is a crash, logged and counted.
    Verdict failed(Read read, const char* when)
    {
        if (read == Read::Stuck) {
            stop(false);
            if (++hungInARow < kHangsBeforeRest) {
                Log::line(std::string("page renderer hung ") + when + ": the next page starts another");
                return HtmlBounds::Fallback::TooSlow;
            }
            restingUntil = std::chrono::steady_clock::now()
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(restSeconds()));
            Log::line(std::string("page renderer hung ") + when + ", " + std::to_string(hungInARow)
                + " pages in a row: it rests, the pages meanwhile are shown as their words");
            return HtmlBounds::Fallback::TooSlow;
        }
        const bool exiting = read == Read::Closed;
        const Stopped was = stop(exiting);
        if (exiting && was.signal == SIGPROF)
            return HtmlBounds::Fallback::TooSlow;
        if (exiting && was.exitStatus == PageRendererWire::kOutOfMemory)
            return HtmlBounds::Fallback::TooMuch;
        {
            std::lock_guard lock(mutex);
            ended.crashed = true;
        }
        HelperCrashes::report(std::string("page renderer ") + when + ": "
            + (exiting ? "ended by " + endedHow(was.status) : std::string("answered no answer")));
        return HtmlBounds::Fallback::Unreadable;
    }

    std::string path() const { return programForTests.empty() ? program() : programForTests; }

    // Starts a renderer; none when it is ready, else why the page is its words.
    Verdict start()
    {
        const std::string program = path();
        if (program.empty()) {
            Log::line("page renderer: no program to start");
            return HtmlBounds::Fallback::Unreadable;
        }
        // Its standard input and output are its end of a socket pair; it holds
        // no other descriptor of the program's (HelperProcess).
        if (!HelperProcess::spawn({program, std::to_string(kMaxBytes)}, kMaxBytes, pid, socket)) {
            Log::line("page renderer: cannot start " + program + ": " + std::strerror(errno));
            return HtmlBounds::Fallback::Unreadable;
        }
        // Kept for the next page: its idle process and pair are the renderer's own.
        LongLived::keepChild(pid);
        LongLived::keepSocket(socket);
        {
            std::lock_guard lock(mutex);
            ++started;
            current = pid;
        }
        // Its own setting up (fonts, the engine's style sheet) is not its first page's.
        std::string ready;
        const Read read = readLine(ready);
        if (read == Read::Line && ready == PageRendererWire::kReadyLine)
            return std::nullopt;
        return failed(read == Read::Line ? Read::Malformed : read, "as it started");
    }

    // Ends the renderer (one `exiting`, whose end of the pair closed, is
    // first given time to exit by itself) and tells how it ended.
    struct Stopped {
        int status = 0;
        int signal = 0;
        int exitStatus = -1;
    };
    Stopped stop(bool exiting)
    {
        Stopped out;
        LongLived::forgetSocket(socket);
        if (socket >= 0)
            ::close(socket);
        socket = -1;
        if (pid > 0) {
            int status = 0;
            rusage usage{};
            pid_t reaped = 0;
            if (exiting) {
                // It is exiting (giving its memory back) for as long as it makes progress.
                Progress progress;
                while ((reaped = ::wait4(pid, &status, WNOHANG, &usage)) == 0 && progress.goesOn(pid))
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (reaped != pid) {
                ::kill(pid, SIGKILL);
                while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
            }
            LongLived::forgetChild(pid);
            out.status = status;
            out.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            out.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::lock_guard lock(mutex);
            ended.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            ended.pageSeconds = ended.seconds - secondsBeforePage;
            ended.peakBytes = (long long)usage.ru_maxrss * 1024;
            ended.signal = out.signal;
            ended.exitStatus = out.exitStatus;
            ended.crashed = false;
            ++ended.count;
            current = -1;
        }
        pid = -1;
        return out;
    }
};

PageRenderer::PageRenderer() : impl_(std::make_shared<Impl>()) { }

PageRenderer& PageRenderer::shared()
{
    // Never destroyed: its thread may still be waiting on the renderer when the
    // program ends, and the renderer ends with the program's end of the pair.
    static PageRenderer* renderer = new PageRenderer;
    return *renderer;
}

void PageRenderer::ask(Page page, std::weak_ptr<const void> owner, Answer answer)
{
    impl_->enqueue({std::move(page), std::move(owner), std::move(answer), std::nullopt});
}

double PageRenderer::processorLimit()
{
    const double forTests = processorLimitForTests.load();
    return forTests > 0 ? forTests : PageRendererWire::kSlowdown * kMaxSeconds;
}

void PageRenderer::setProcessorLimitForTests(double seconds)
{
    processorLimitForTests.store(seconds);
}

void PageRenderer::setHangJudgementForTests(double stuckSeconds, double restSeconds)
{
    stuckSecondsForTests.store(stuckSeconds);
    restSecondsForTests.store(restSeconds);
}

void PageRenderer::setProgramForTests(const std::string& path)
{
    {
        std::lock_guard lock(rendererProgramMutex);
        rendererProgramSet = path;
    }
    Impl::Job job;
    job.program = path;
    shared().impl_->enqueue(std::move(job));
}

int PageRenderer::processId() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->current;
}

std::string PageRenderer::program()
{
#ifdef HS_PAGE_RENDERER_PROGRAM
    return HelperProcess::programBeside(kProgramName, HS_PAGE_RENDERER_PROGRAM);
#else
    return HelperProcess::programBeside(kProgramName, nullptr);
#endif
}

PageRenderer::Ended PageRenderer::lastEnded() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->ended;
}

int PageRenderer::started() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->started;
}

int PageRenderer::answered() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->answered;
}

} // namespace platform
