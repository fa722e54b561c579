// Shared entry of every test program: the main loop belongs to this thread and
// each test works in a fresh temporary app home (the cases of a suite share a
// process); user-interface changes and client callbacks off the main thread
// stop the program; an exception escaping a main-loop task fails the running
// test; what the cases left running (a worker's reply, a timer, an HTTP
// transfer, a helper process's answer) runs before the result is written, and
// fails the program when it fails; a helper process that crashed, whenever it
// did, fails the program; what the process holds after the last case (a
// thread, a child process, any open descriptor, an SQLite connection, an armed
// alarm) beyond what it held before the first and what the platform keeps for
// good is waited for, and fails the program, named, when it is still there; a
// failure raised after GoogleTest's result (a static object's destructor, an
// exit handler) ends the program with a failing status.
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/OpenHandles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheckSuppressions.h"
#include "platform/foundation/WorkInFlight.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// The leak checker's own entry, there when the program runs with the address
// sanitizer's runtime (a sanitized build links it into every program, whose own
// code here is compiled without the checks: cmake/Toolchain.cmake), null
// otherwise. Weak, so that no compile flag can leave the check out unseen.
extern "C" [[gnu::weak]] void __lsan_do_leak_check();

// The sanitizers' settings for every test, whichever way it is started (the
// same-named environment variables still override them).
extern "C" const char* __asan_default_options()
{
    // A quarter of the default quarantine still catches a use after free of
    // anything freed during a test; the default's fresh pages were a fifth of
    // the tests' processor time. A sanitizer error ends the program with a
    // failing status, not an abort: ctest reads the output of an entry that
    // exited, so it can tell the leak checker's own fault from a failure. That
    // status is the checker's own (scripts/verdicts: leak_checker_status), one
    // no failed case nor crash gives.
    return "detect_leaks=1:abort_on_error=0:quarantine_size_mb=64:exitcode=23";
}
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
// ThreadSanitizer calls these two while it starts, before it can record a
// call: they are not instrumented, or unoptimised they crash every program.
extern "C" [[gnu::no_sanitize_thread]] const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1";
}
// Libraries not built with ThreadSanitizer (platform/foundation/ThreadCheckSuppressions.h).
extern "C" [[gnu::no_sanitize_thread]] const char* __tsan_default_suppressions()
{
    return platform::threadCheckSuppressions();
}

namespace {

// Gives every test a home of its own, so files and user defaults never pass
// from one case to the next. A case's home is removed when the next case
// starts (or the program ends), not when the case ends: the listeners that
// tidy up after a case (tests/support/UiDriver.cpp: the sessions signed out,
// the store closed) hear of its end after this one, and must find its home
// still there, not write into a folder already gone.
class FreshHomePerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        removeHome();
        home_ = platform::AppPaths::makeTemporaryHome();
        platform::AppPaths::setHome(home_);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { removeHome(); }
    void removeHome()
    {
        if (home_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        home_.clear();
    }

    std::string home_;
};

// A helper process (the page renderer) that crashed during a test fails it,
// whatever the page it was asked about then showed.
class HelperCrashFails : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (const int crashes = platform::HelperCrashes::take())
            ADD_FAILURE() << crashes << " helper process(es) crashed during the test (see the log)";
    }
};

// What the process holds, read from /proc as it is: its threads (by kernel id,
// with the name each was given), its child processes (alive or ended and not
// yet waited for) and every descriptor it holds open (a file, a pipe, a
// socket, an inotify, an eventfd, a timer: what /proc says each refers to).
// Not a list of kinds the code reports: whatever started or opened them, they
// are seen. And what only the program itself can tell: its open SQLite
// connections (platform::OpenHandles) and an alarm it armed.
class ProcessHoldings {
public:
    static ProcessHoldings now()
    {
        ProcessHoldings held;
        for (const auto& task : numberedEntries("/proc/self/task")) {
            held.threads_[task] = firstLine("/proc/self/task/" + std::to_string(task) + "/comm");
            std::ifstream children("/proc/self/task/" + std::to_string(task) + "/children");
            for (pid_t child = 0; children >> child;)
                held.children_.insert(child);
        }
        held.descriptors_ = platform::LongLived::openDescriptors();
        held.handles_ = platform::OpenHandles::open();
        // An alarm(2) is the real-time interval timer: read as it is, not
        // cancelled and armed again (which would round it up each look).
        itimerval alarm{};
        if (::getitimer(ITIMER_REAL, &alarm) == 0)
            held.alarmSeconds_ = static_cast<double>(alarm.it_value.tv_sec) + alarm.it_value.tv_usec / 1e6;
        return held;
    }

    // What this holds beyond `before` and what the platform keeps for good
    // (platform::LongLived), one line each, naming it.
    std::vector<std::string> beyond(const ProcessHoldings& before) const
    {
        std::vector<std::string> lines;
        // Long-lived threads by their id alone: a thread one of them started
        // carries its name, and is judged like any other.
        const auto longLivedThreads = platform::LongLived::threads();
        const std::string programName = firstLine("/proc/self/comm");
        for (const auto& [id, name] : threads_) {
            if (before.threads_.contains(id) || longLivedThreads.contains(id))
                continue;
            lines.push_back("a thread: " + name + " (thread " + std::to_string(id) + ")"
                + (name == programName ? ", unnamed: none of the platform's own" : ""));
        }
        const auto keptChildren = platform::LongLived::children();
        for (const pid_t child : children_) {
            if (before.children_.contains(child) || keptChildren.contains(child))
                continue;
            lines.push_back("a child process: " + describeProcess(child));
        }
        const auto keptSockets = platform::LongLived::sockets();
        const auto keptDescriptors = platform::LongLived::descriptors();
        const auto kept = [](const std::map<int, std::string>& set, int fd, const std::string& target) {
            const auto found = set.find(fd);
            return found != set.end() && found->second == target;
        };
        for (const auto& [fd, target] : descriptors_) {
            if (kept(before.descriptors_, fd, target) || kept(keptDescriptors, fd, target))
                continue;
            const unsigned long inode = inodeOf(target, "socket:[");
            if (inode != 0 && keptSockets.contains(inode))
                continue;
            lines.push_back(describeDescriptor(fd, target));
        }
        std::multiset<std::string> handlesBefore(before.handles_.begin(), before.handles_.end());
        for (const auto& handle : handles_) {
            if (const auto found = handlesBefore.find(handle); found != handlesBefore.end()) {
                handlesBefore.erase(found);
                continue;
            }
            lines.push_back(handle + " (never closed)");
        }
        if (alarmSeconds_ > 0 && before.alarmSeconds_ == 0) {
            char due[32];
            std::snprintf(due, sizeof due, "%.1f", alarmSeconds_);
            lines.push_back(std::string("an alarm, due in ") + due + " s (its SIGALRM would end the program)");
        }
        return lines;
    }

private:
    static std::vector<long> numberedEntries(const char* path)
    {
        std::vector<long> numbers;
        if (DIR* folder = ::opendir(path)) {
            while (const dirent* entry = ::readdir(folder))
                if (const long number = std::atol(entry->d_name); number > 0)
                    numbers.push_back(number);
            ::closedir(folder);
        }
        return numbers;
    }

    static std::string firstLine(const std::string& path)
    {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line;
    }

    // "pid 123 (sleep), running" or "..., ended and never waited for".
    static std::string describeProcess(pid_t pid)
    {
        const std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        std::string text = "pid " + std::to_string(pid);
        if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size())
            return text;
        text += " (" + stat.substr(open + 1, close - open - 1) + ")";
        const char state = stat[close + 2];
        text += state == 'Z' ? ", ended and never waited for: nobody judged its end" : ", running";
        std::string command = firstLine("/proc/" + std::to_string(pid) + "/cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (!command.empty())
            text += ": " + command;
        return text;
    }

    // "socket:[123]" with "socket:[" is 123; 0 for another kind.
    static unsigned long inodeOf(const std::string& target, const std::string& kind)
    {
        if (target.rfind(kind, 0) != 0)
            return 0;
        return std::strtoul(target.c_str() + kind.size(), nullptr, 10);
    }

    // The lines of /proc/self/fdinfo/FD: where a file stands, a timer's next
    // expiry, an inotify's watches.
    static std::vector<std::string> fdinfo(int fd)
    {
        std::ifstream in("/proc/self/fdinfo/" + std::to_string(fd));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static std::string fdinfoField(const std::vector<std::string>& info, const std::string& name)
    {
        for (const auto& line : info)
            if (line.rfind(name, 0) == 0) {
                const size_t value = line.find_first_not_of(" \t", name.size());
                return value == std::string::npos ? "" : line.substr(value);
            }
        return "";
    }

    // "a file: /path (descriptor 7, open for writing)", "a pipe's write end
    // (descriptor 8)", "an armed timerfd (descriptor 9, next expiry in (1, 0))".
    static std::string describeDescriptor(int fd, const std::string& target)
    {
        const auto info = fdinfo(fd);
        const unsigned long flags = std::strtoul(fdinfoField(info, "flags:").c_str(), nullptr, 8);
        const std::string number = "descriptor " + std::to_string(fd);
        const int access = static_cast<int>(flags & O_ACCMODE);
        if (inodeOf(target, "socket:[") != 0)
            return "a socket: " + describeSocket(inodeOf(target, "socket:[")) + " (" + number + ")";
        if (inodeOf(target, "pipe:[") != 0)
            return std::string(access == O_WRONLY ? "a pipe's write end" : "a pipe's read end") + " (" + number
                + ")";
        if (target == "anon_inode:inotify") {
            long watches = 0;
            for (const auto& line : info)
                watches += line.rfind("inotify wd:", 0) == 0;
            return "an inotify (" + number + ", " + std::to_string(watches) + " watch(es))";
        }
        if (target == "anon_inode:[eventfd]")
            return "an eventfd (" + number + ", count " + fdinfoField(info, "eventfd-count:") + ")";
        if (target == "anon_inode:[timerfd]") {
            // "it_value: (seconds, nanoseconds)" till the next expiry; zero when disarmed.
            long seconds = 0, nanoseconds = 0;
            std::sscanf(fdinfoField(info, "it_value:").c_str(), "(%ld, %ld)", &seconds, &nanoseconds);
            const bool armed = seconds != 0 || nanoseconds != 0;
            return std::string(armed ? "an armed timerfd" : "a timerfd") + " (" + number
                + (armed ? ", due in " + std::to_string(seconds + (nanoseconds > 0)) + " s" : "") + ")";
        }
        if (target.rfind("anon_inode:", 0) == 0)
            return "a descriptor of kind " + target.substr(11) + " (" + number + ")";
        if (!target.empty() && target.front() == '/')
            return "a file: " + target + " (" + number
                + (access == O_RDONLY ? ", open for reading" : ", open for writing") + ")";
        return "a descriptor: " + target + " (" + number + ")";
    }

    // What the kernel's tables say of a socket: its protocol, addresses and state.
    static std::string describeSocket(unsigned long inode)
    {
        static const char* const kTcpStates[]
            = {"", "established", "connecting", "", "", "", "", "closed", "", "", "listening", "closing"};
        for (const char* table : {"tcp", "tcp6", "udp", "udp6"}) {
            std::ifstream in(std::string("/proc/net/") + table);
            std::string line;
            std::getline(in, line);
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
                unsigned long node = 0;
                fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout
                    >> node;
                if (node != inode)
                    continue;
                const unsigned stateNumber = std::stoul(state, nullptr, 16);
                std::string text = std::string(table) + " " + address(local) + " to " + address(remote);
                if (table[0] == 't') {
                    text += " (";
                    text += stateNumber < std::size(kTcpStates) && *kTcpStates[stateNumber]
                        ? kTcpStates[stateNumber]
                        : "state " + state;
                    text += ")";
                }
                return text;
            }
        }
        std::ifstream in("/proc/net/unix");
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, references, protocol, flags, type, state, path;
            unsigned long node = 0;
            fields >> slot >> references >> protocol >> flags >> type >> state >> node >> path;
            if (node == inode)
                return "unix socket " + std::to_string(inode)
                    + (path.empty() ? " (unnamed, a pair's end)" : " " + path);
        }
        return "socket " + std::to_string(inode);
    }

    // "0100007F:1F90" as "127.0.0.1:8080" (IPv6 addresses stay as the kernel writes them).
    static std::string address(const std::string& hex)
    {
        const size_t colon = hex.find(':');
        if (colon == std::string::npos)
            return hex;
        const std::string port = std::to_string(std::stoul(hex.substr(colon + 1), nullptr, 16));
        if (colon != 8)
            return "[" + hex.substr(0, colon) + "]:" + port;
        const unsigned long ip = std::stoul(hex.substr(0, colon), nullptr, 16);
        return std::to_string(ip & 0xff) + "." + std::to_string((ip >> 8) & 0xff) + "."
            + std::to_string((ip >> 16) & 0xff) + "." + std::to_string(ip >> 24) + ":" + port;
    }

    std::map<long, std::string> threads_;
    std::set<pid_t> children_;
    std::map<int, std::string> descriptors_;
    std::vector<std::string> handles_;
    double alarmSeconds_ = 0; // left before an armed alarm(2) is due; 0 when none is
};

// Runs what the cases left behind after the last case and before GoogleTest
// writes its result, so that a failure it raises (an EXPECT in a late reply, an
// exception reaching the escape handler) is in the result file and in
// RUN_ALL_TESTS's status, whichever case ran last: the main loop runs until no
// task is posted, no background worker has work unfinished (a worker's reply is
// posted when it ends), no work is in flight on another thread or in a helper
// process (WorkInFlight: an HTTP transfer, a page with the page renderer, a PDF
// being drawn; each answer is posted when it comes) and no timer is left. A
// timer due past the bound cannot be waited for; a worker, work in flight or a
// timer still there at the bound is itself a failure, named: what it would
// raise later could not be judged.
//
// Then it waits, still running the loop, for the process itself: until its
// threads are those it had before the first case and those the platform keeps
// for good (by id, platform::LongLived), no child process it started is left
// (running, or ended and never waited for), no descriptor it opened is still
// open but those the platform keeps, no SQLite connection is open and no alarm
// is armed. What is left at the bound fails the program, named: a thread of
// nobody's registry (a detached thread that fails later), a child that would
// write after the program's end, an open socket whose next message nobody
// would judge, a file whose writes nobody flushed, a pipe, an inotify, an
// eventfd or a timer nobody closed, a database left open (inside a transaction
// or not), an alarm whose signal would end the program.
class SettleAfterTheCases : public testing::Environment {
    // A far backstop for work a case left running: under the sanitizers and a
    // loaded machine a worker's task, a transfer to a local server and a
    // helper's answer still end well within it.
    static constexpr double kBoundSeconds = 20;

    // A timer that fires once, on the real clock, within `seconds` (a repeating
    // one never lets the loop settle).
    static bool timerFallsDueWithin(double seconds)
    {
        const auto& loop = platform::RunLoop::main();
        if (loop.usesManualClock())
            return false;
        const auto timers = loop.scheduledTimers();
        return std::any_of(timers.begin(), timers.end(),
            [&](const auto& timer) { return !timer.repeats && timer.dueIn < seconds; });
    }

    void SetUp() override
    {
        // ThreadSanitizer starts its own background thread at the program's
        // first thread start, unnamed: a thread started and joined here brings
        // it up before the holdings are taken, so it is among them.
        std::thread([] {}).join();
        before_ = ProcessHoldings::now();
    }

    // What the process holds beyond what it held before the first case. Under
    // ThreadSanitizer the runtime's own threads and the way it starts helper
    // processes are no holdings of the program's: there the sanitizer judges
    // races and the work the registries count, and the sanitized build of the
    // check judges the holdings of the same programs.
    std::vector<std::string> heldBeyondStart() const
    {
#if defined(__SANITIZE_THREAD__)
        return {};
#else
        return ProcessHoldings::now().beyond(before_);
#endif
    }

    void TearDown() override
    {
        auto& loop = platform::RunLoop::main();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoundSeconds);
        std::vector<std::string> held;
        for (;;) {
            loop.runUntilIdle();
            const double left
                = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            const bool busy = loop.hasPostedTasks() || !platform::unfinishedBackgroundWork().empty()
                || platform::WorkInFlight::count() > 0;
            // The process is looked at once nothing the registries count is left.
            held = busy ? std::vector<std::string>() : heldBeyondStart();
            if (!busy && held.empty() && !timerFallsDueWithin(left))
                break; // nothing more can come in time
            if (left <= 0) {
                held = heldBeyondStart();
                break;
            }
            // Wakes for a reply posted or a timer due, else looks again soon.
            loop.runOnce(std::min(left, 0.01));
        }
        for (const auto& work : platform::unfinishedBackgroundWork())
            ADD_FAILURE() << "background work still unfinished " << kBoundSeconds
                          << " s after the last case: " << work;
        for (const auto& work : platform::WorkInFlight::unfinished())
            ADD_FAILURE() << "work still in flight " << kBoundSeconds << " s after the last case: " << work;
        for (const auto& timer : loop.scheduledTimers())
            ADD_FAILURE() << (timer.repeats ? "a repeating timer" : "a timer")
                          << " still scheduled after the last case"
                          << (loop.usesManualClock() ? " on the manual clock" : "") << ", due in " << timer.dueIn
                          << " s: scheduled at " << timer.origin;
        if (const int crashes = platform::HelperCrashes::take())
            ADD_FAILURE() << crashes << " helper process(es) crashed after the last case (see the log)";
        for (const auto& what : held)
            ADD_FAILURE() << "still there " << kBoundSeconds
                          << " s after the last case, and not there before the "
                          << "first: " << what;
    }

    ProcessHoldings before_;
};

// A failure raised once GoogleTest's result is written (a static object's
// destructor, an exit handler, a thread nobody waited for) ends the program at
// once with a failing status: the result file no longer changes, and the
// status is what the check reads then (scripts/run-test).
class FailsAfterTheResult : public testing::EmptyTestEventListener {
public:
    static std::atomic<bool>& resultWritten()
    {
        static std::atomic<bool> written{false};
        return written;
    }

private:
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!resultWritten() || !result.failed())
            return;
        std::fprintf(stderr, "a failure after GoogleTest's result, at %s:%d: %s\n",
            result.file_name() ? result.file_name() : "?", result.line_number(), result.message());
        std::fflush(nullptr);
        std::_Exit(1);
    }
};

// Whether a failure was raised after GoogleTest's end, outside every case.
bool failedAfterTheCases()
{
    return testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
}

} // namespace

int main(int argc, char** argv)
{
    platform::startWithAllocationsTheThreadCheckSees(argv);
    testing::InitGoogleTest(&argc, argv);
    platform::RunLoop::main().bindToCurrentThread();
    platform::MainThread::setChecksEnabled(true);
    // An exception escaping a task of the main loop fails the running test, named
    // with the place the task came from.
    platform::RunLoop::setEscapeHandler([](const std::string& report) { ADD_FAILURE() << report; });
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    // Every home here is thrown away: nothing needs to wait for the disk.
    platform::FileSystem::setFlushesToDisk(false);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    testing::UnitTest::GetInstance()->listeners().Append(new HelperCrashFails);
    testing::UnitTest::GetInstance()->listeners().Append(new FailsAfterTheResult);
    testing::AddGlobalTestEnvironment(new SettleAfterTheCases);
    const int status = RUN_ALL_TESTS();
    FailsAfterTheResult::resultWritten() = true;
    if (status != 0) {
        // The failure is told: a leak check would add nothing to it. (ctest's verdict
        // comes from GoogleTest's own result file whatever follows it: scripts/run-test.)
        std::fflush(nullptr);
        std::_Exit(status);
    }
    // The leak check runs here, after the last test, and not at exit: there it
    // would stop the threads while static destructors end some of them, and a
    // thread ending under its tracer crashes the check on a loaded machine.
    // (The background workers are idle by now: SettleAfterTheCases waited for
    // them, running the main loop, which a task among them may wait for.) A leak
    // ends the program here, before any static destructor. A failure raised even
    // later than the settling after the cases (a task another environment left,
    // run here) fails the program: its result file is written, so only the status
    // can tell it (scripts/run-test).
    platform::RunLoop::main().runUntilIdle();
    // A helper process found crashed after the settling (its answer came when
    // nothing was waiting for it any more) fails the program too: no crash
    // passes, whenever it came.
    if (const int crashes = platform::HelperCrashes::count()) {
        std::fprintf(stderr, "%d helper process(es) crashed after GoogleTest's result (see the log)\n", crashes);
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (failedAfterTheCases()) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (__lsan_do_leak_check != nullptr)
        __lsan_do_leak_check();
    return status;
}
