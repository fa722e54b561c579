#include "platform/web/PageRenderer.h"
#include "platform/web/PageRendererWire.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/HelperProcess.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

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

// A renderer that neither answers nor dies (it waits on something, spending no
// processor time) is ended after this much real time beyond its processor time.
constexpr double kStuckSeconds = 10;
// A renderer that closed its end is given this much real time to be reaped
// (it is exiting) before it is ended.
constexpr double kExitingSeconds = 5;

// What processorLimit() gives instead of the build's own, when above 0.
std::atomic<double> processorLimitForTests{0};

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

// The processor time a process has taken so far (user and system), from /proc.
double processorSeconds(pid_t pid)
{
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file)
        return 0;
    char buffer[1024] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    // The fields after the command's name, which ends at the last ')': utime and stime are the 12th and 13th.
    const char* after = std::strrchr(buffer, ')');
    if (!after || n == 0)
        return 0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return 0;
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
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
    Ended ended;
    pid_t current = -1; // pid, for processId()

    // The renderer process (worker thread only).
    pid_t pid = -1;
    int socket = -1;
    double secondsBeforePage = 0; // the renderer's processor time when its last page was sent
    std::string programForTests;
    bool hung = false; // a renderer hung: the pages after it are their words at once

    void enqueue(Job job)
    {
        std::lock_guard lock(mutex);
        const bool page = !job.program;
        jobs.push_back(std::move(job));
        if (page)
            AwaitedAnswers::raise();
        if (!running) {
            running = true;
            std::thread([this] { work(); }).detach();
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
                hung = false;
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
        }
    }

    Verdict render(const Page& page)
    {
        if (hung)
            return HtmlBounds::Fallback::TooSlow;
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
        const Read read = sent ? readLine(head.seconds + kStuckSeconds, answer) : Read::Closed;
        if (read == Read::Line && PageRendererWire::readShown(answer, seconds, verdict))
            return verdict;
        return failed(read, "on a page");
    }

    enum class Read { Line, Closed, TimedOut, Malformed };

    // Reads one line, `got`, within `wait` seconds of real time.
    Read readLine(double wait, std::string& got)
    {
        got.clear();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
        while (got.empty() || got.back() != '\n') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return Read::TimedOut;
            pollfd fd{socket, POLLIN, 0};
            const int ready = ::poll(&fd, 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return Read::TimedOut;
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
        if (read == Read::TimedOut) {
            stop(false);
            hung = true;
            Log::line(
                std::string("page renderer hung ") + when + ": the pages after it are shown as their words");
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
        {
            std::lock_guard lock(mutex);
            ++started;
            current = pid;
        }
        // Its own setting up (fonts, the engine's style sheet) is not its first page's.
        std::string ready;
        const Read read = readLine(kStuckSeconds + processorLimit(), ready);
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
        if (socket >= 0)
            ::close(socket);
        socket = -1;
        if (pid > 0) {
            int status = 0;
            rusage usage{};
            pid_t reaped = 0;
            if (exiting) {
                const auto deadline
                    = std::chrono::steady_clock::now() + std::chrono::duration<double>(kExitingSeconds);
                while ((reaped = ::wait4(pid, &status, WNOHANG, &usage)) == 0
                    && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (reaped != pid) {
                ::kill(pid, SIGKILL);
                while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
            }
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

void PageRenderer::setProgramForTests(const std::string& path)
{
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

} // namespace platform
