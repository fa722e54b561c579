#include "platform/web/PageRenderer.h"
#include "platform/web/PageRendererWire.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

constexpr const char* kProgramName = "hs-page-renderer";

// A renderer that neither answers nor dies (it waits on something, spending no
// processor time) is ended after this much real time beyond its processor time.
constexpr double kStuckSeconds = 10;

// What processorLimit() gives instead of the build's own, when above 0.
std::atomic<double> processorLimitForTests{0};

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

// The environment the renderer starts with: the program's, with an
// instrumented build's memory limit and no leak report (a renderer ended by
// its limits leaves what it held).
std::vector<std::string> rendererEnvironment()
{
    std::vector<std::string> out;
    std::string asan;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            asan = *e + 13;
        else
            out.emplace_back(*e);
    }
    if (PageRendererWire::kInstrumented) {
        const long long megabytes = 4 * (PageRenderer::kMaxBytes >> 20);
        asan += (asan.empty() ? "" : ":")
            + std::string("detect_leaks=0:quarantine_size_mb=16:hard_rss_limit_mb=")
            + std::to_string(megabytes);
    }
    if (!asan.empty())
        out.push_back("ASAN_OPTIONS=" + asan);
    return out;
}

} // namespace

struct PageRenderer::Impl {
    struct Job {
        Page page;
        std::weak_ptr<const void> owner;
        Answer answer;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool running = false;
    int started = 0;
    Ended ended;

    // The renderer process (worker thread only).
    pid_t pid = -1;
    int socket = -1;
    double secondsBeforePage = 0; // the renderer's processor time when its last page was sent

    void enqueue(Job job)
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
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
        if (pid < 0 && !start())
            return Verdict::OverLimits;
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
        if (sent && readLine(head.seconds + kStuckSeconds, answer)
            && PageRendererWire::readShown(answer, seconds))
            return seconds <= programLimit() ? Verdict::Shown : Verdict::OverProgramLimit;
        stop();
        return Verdict::OverLimits;
    }

    // True when the renderer said a whole line, `got`, within `wait` seconds
    // of real time.
    bool readLine(double wait, std::string& got)
    {
        got.clear();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
        while (got.empty() || got.back() != '\n') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{socket, POLLIN, 0};
            const int ready = ::poll(&fd, 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char c = 0;
            const ssize_t n = ::recv(socket, &c, 1, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || got.size() > 64)
                return false; // it died
            got += c;
        }
        return true;
    }

    bool start()
    {
        const std::string path = program();
        if (path.empty())
            return false;
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The renderer's standard input and output are its end of the pair; its
        // error output stays the program's.
        posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
        const std::string budget = std::to_string(kMaxBytes);
        std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>(budget.c_str()), nullptr};
        std::vector<std::string> environment = rendererEnvironment();
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t child = -1;
        const int failed = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pair[1]);
        if (failed != 0) {
            ::close(pair[0]);
            return false;
        }
        pid = child;
        socket = pair[0];
        {
            std::lock_guard lock(mutex);
            ++started;
        }
        // Its own setting up (fonts, the engine's style sheet) is not its first page's.
        std::string ready;
        if (!readLine(kStuckSeconds + processorLimit(), ready) || ready != PageRendererWire::kReadyLine) {
            stop();
            return false;
        }
        return true;
    }

    void stop()
    {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            rusage usage{};
            while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
            std::lock_guard lock(mutex);
            ended.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            ended.pageSeconds = ended.seconds - secondsBeforePage;
            ended.peakBytes = (long long)usage.ru_maxrss * 1024;
            ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            ended.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ++ended.count;
        }
        pid = -1;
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
    impl_->enqueue({std::move(page), std::move(owner), std::move(answer)});
}

double PageRenderer::buildProcessorLimit()
{
    return PageRendererWire::kSlowdown * kMaxSeconds;
}

double PageRenderer::processorLimit()
{
    const double forTests = processorLimitForTests.load();
    return forTests > 0 ? forTests : buildProcessorLimit();
}

void PageRenderer::setProcessorLimitForTests(double seconds)
{
    processorLimitForTests.store(seconds);
}

double PageRenderer::programLimit()
{
    return buildProcessorLimit() / kMaxSeconds * kMaxProgramSeconds;
}

std::string PageRenderer::program()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = self.parent_path() / kProgramName;
        if (::access(beside.c_str(), X_OK) == 0)
            return beside.string();
    }
#ifdef HS_PAGE_RENDERER_PROGRAM
    if (::access(HS_PAGE_RENDERER_PROGRAM, X_OK) == 0)
        return HS_PAGE_RENDERER_PROGRAM;
#endif
    return {};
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
