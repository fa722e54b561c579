#include "platform/foundation/HelperProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace platform {

namespace {

// The program's environment, with an instrumented build's memory limit and no
// leak report (a helper ended by its limits leaves what it held).
std::vector<std::string> helperEnvironment(long long memoryBudget)
{
    std::vector<std::string> out;
    std::string asan;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            asan = *e + 13;
        else
            out.emplace_back(*e);
    }
    if (HelperProcess::kInstrumented) {
        // The sanitizer's own shadow and quarantine come on top of the work's.
        const long long megabytes = 4 * (memoryBudget >> 20);
        asan += (asan.empty() ? "" : ":")
            + std::string("detect_leaks=0:quarantine_size_mb=16:hard_rss_limit_mb=") + std::to_string(megabytes);
    }
    if (!asan.empty())
        out.push_back("ASAN_OPTIONS=" + asan);
    return out;
}

} // namespace

std::unique_ptr<HelperProcess> HelperProcess::start(const std::vector<std::string>& arguments, long long memoryBudget)
{
    int pid = -1;
    int socket = -1;
    if (!spawn(arguments, memoryBudget, pid, socket))
        return nullptr;
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid, socket));
}

bool HelperProcess::spawn(const std::vector<std::string>& arguments, long long memoryBudget, int& pid, int& socket)
{
    if (arguments.empty() || arguments[0].empty())
        return false;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    // Whether the program's descriptors were opened close-on-exec or not.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = helperEnvironment(memoryBudget);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The helper starts as a program started from a shell does: every signal
    // at its default action and none blocked, whatever this program ignores or
    // blocks (a runner that ignores SIGPIPE would otherwise hand that on, and a
    // helper writing to a reader gone would not end as it does for a person).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    ::sigfillset(&all);
    ::sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    const int refused = ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (refused != 0) {
        ::close(pair[0]);
        errno = refused;
        return false;
    }
    pid = child;
    socket = pair[0];
    return true;
}

HelperProcess::~HelperProcess()
{
    kill();
    reap();
    ::close(socket_);
}

bool HelperProcess::waitReadable(double& left)
{
    for (;;) {
        if (left <= 0)
            return false;
        const auto before = std::chrono::steady_clock::now();
        pollfd fd{socket_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(left * 1000) + 1);
        left -= std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return ready != 0;
    }
}

HelperProcess::Read HelperProcess::readLine(std::string& line, std::size_t maxLength, double wait)
{
    line.clear();
    for (;;) {
        if (!waitReadable(wait))
            return Read::TimedOut;
        char c = 0;
        const ssize_t n = ::recv(socket_, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Read::Closed;
        if (c == '\n')
            return Read::Done;
        if (line.size() >= maxLength)
            return Read::Malformed;
        line += c;
    }
}

HelperProcess::Read HelperProcess::readExactly(void* out, std::size_t size, double wait)
{
    auto* at = static_cast<char*>(out);
    while (size > 0) {
        if (!waitReadable(wait))
            return Read::TimedOut;
        const ssize_t n = ::recv(socket_, at, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Read::Closed;
        at += n;
        size -= std::size_t(n);
    }
    return Read::Done;
}

void HelperProcess::kill()
{
    std::lock_guard lock(mutex_);
    // Until it is reaped its process id stays its own: no other process gets the signal.
    if (!reaped_)
        ::kill(pid_, SIGKILL);
}

HelperProcess::Ended HelperProcess::reap()
{
    Ended ended;
    {
        std::lock_guard lock(mutex_);
        if (reaped_)
            return ended;
    }
    // Waits for its end without reaping it, so that a kill() meanwhile still
    // reaches it and nothing else.
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
    std::lock_guard lock(mutex_);
    int status = 0;
    rusage usage{};
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) { }
    reaped_ = true;
    ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    ended.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    ended.peakBytes = (long long)usage.ru_maxrss * 1024;
    return ended;
}

std::string HelperProcess::programBeside(const std::string& name, const char* fallback)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = self.parent_path() / name;
        if (::access(beside.c_str(), X_OK) == 0)
            return beside.string();
    }
    if (fallback && ::access(fallback, X_OK) == 0)
        return fallback;
    return {};
}

void HelperProcess::limitProcessorTime(double seconds)
{
    itimerval timer{};
    timer.it_value.tv_sec = long(seconds);
    timer.it_value.tv_usec = long((seconds - double(long(seconds))) * 1e6);
    ::setitimer(ITIMER_PROF, &timer, nullptr);
}

void HelperProcess::limitMemoryGrowth(long long budget)
{
    if (kInstrumented || budget <= 0)
        return;
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(budget);
    const rlimit bound{limit, limit};
    ::setrlimit(RLIMIT_AS, &bound);
}

} // namespace platform
