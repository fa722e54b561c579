// Shared entry of every test program: the main loop belongs to this thread and
// each test works in a fresh temporary app home (the cases of a suite share a
// process; a case whose home cannot be made fails, and never runs in the
// user's own); user-interface changes and client callbacks off the main thread
// stop the program; an exception escaping a main-loop task fails the running
// test; every case starts as the first one did: what a case left running (a
// worker's reply, a timer, an HTTP transfer, a helper process's answer) runs
// when it ends, and fails it when it fails; what the process holds after it (a
// thread, a child process, any open descriptor, an SQLite connection, an armed
// interval timer) beyond what it held before the first case and what the
// platform keeps for good is waited for, and fails it, named, when it is still
// there (a timer is then disarmed, a lock released); what it changed of the
// process's surroundings (the working directory, the environment, the locale,
// the umask, a signal's disposition, the blocked and pending signals, the
// standard descriptors, the main loop's clock, the wall clock, the time zone)
// and of the project's test hooks, and what it left in the program's own
// temporary folder or the default notification center, fails it, named, and
// is put back; what it holds is judged once more after the last case; a
// helper process that crashed, whenever it did, fails; a failure raised after
// GoogleTest's result (a static object's destructor, an exit handler) ends the
// program with a failing status.
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OpenHandles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheckSuppressions.h"
#include "platform/foundation/TestHooks.h"
#include "platform/foundation/WallClock.h"
#include "platform/foundation/WorkInFlight.h"
#include "support/CaseTidying.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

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
//
// A home that cannot be made (TMPDIR names a folder that is gone) fails the
// case before its body runs: with no home set, the program's own default is
// the user's real home, which a test would fill.
class FreshHomePerTest : public testing::EmptyTestEventListener {
public:
    // Where a case runs whose home could not be made: no folder can be made or
    // written under it, whoever runs the program.
    static constexpr const char* kNoHome = "/dev/null/no-temporary-home";

    static std::string whereHomesAreMade()
    {
        const char* base = std::getenv("TMPDIR");
        return base && *base ? base : "/tmp";
    }

private:
    void OnTestStart(const testing::TestInfo&) override
    {
        removeHome();
        home_ = platform::AppPaths::makeTemporaryHome();
        platform::AppPaths::setHome(home_.empty() ? kNoHome : home_);
        if (home_.empty())
            FAIL() << "no temporary home could be made in " << whereHomesAreMade()
                   << ": the case does not run (its home would be the user's own)";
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

// What the process holds, read from /proc as it is: its threads (by kernel id;
// the name each was given is read when one is named), its child processes
// (alive or ended and not yet waited for) and every descriptor it holds open
// (a file, a pipe, a socket, an inotify, an eventfd, a timer: what it refers
// to, known by its device and inode, and what /proc says of it). Not a list of
// kinds the code reports: whatever started or opened them, they are seen. And
// what only the program itself can tell: its open SQLite connections
// (platform::OpenHandles) and an alarm it armed. Read after every case: a few
// reads of /proc/self and a system call a descriptor.
class ProcessHoldings {
public:
    static ProcessHoldings now()
    {
        ProcessHoldings held;
        for (const long task : numberedEntries("/proc/self/task")) {
            held.threads_.insert(task);
            std::ifstream children("/proc/self/task/" + std::to_string(task) + "/children");
            for (pid_t child = 0; children >> child;)
                held.children_.insert(child);
        }
        for (auto& [fd, target] : platform::LongLived::openDescriptors())
            // Known by what it refers to: a file another process renames (ctest
            // its log beside an inherited descriptor) is still the same file.
            if (std::string identity = platform::LongLived::descriptorIdentity(fd, target); !identity.empty())
                held.descriptors_[fd] = {std::move(identity), std::move(target)};
        held.handles_ = platform::OpenHandles::open();
        // An alarm(2) is the real-time interval timer; the profiling and the
        // virtual ones end the program the same way when they fall due. Read
        // as they are, not cancelled and armed again (which would round them
        // up each look).
        for (const auto& timer : kIntervalTimers) {
            itimerval value{};
            if (::getitimer(timer.which, &value) == 0)
                held.timerSeconds_[timer.which]
                    = static_cast<double>(value.it_value.tv_sec) + value.it_value.tv_usec / 1e6;
        }
        return held;
    }

    // Counts what `other` holds as held here too: what a case was failed for
    // is not held against the cases after it.
    void absorb(const ProcessHoldings& other)
    {
        threads_.insert(other.threads_.begin(), other.threads_.end());
        children_.insert(other.children_.begin(), other.children_.end());
        for (const auto& [fd, descriptor] : other.descriptors_)
            descriptors_[fd] = descriptor;
        handles_ = other.handles_;
    }

    // Lets go of what a case was failed for and can be let go of without its
    // owner: an interval timer it armed is disarmed (its signal would end the
    // program in a later case), a lock it holds on a descriptor beyond
    // `before` is released (a later case, or another program, would wait for
    // it). The descriptor itself stays open: its owner may still close it, and
    // a number closed here could by then be another's.
    void letGo(const ProcessHoldings& before) const
    {
        for (const auto& timer : kIntervalTimers)
            if (timerSeconds_[timer.which] > 0 && before.timerSeconds_[timer.which] == 0) {
                const itimerval off{};
                ::setitimer(timer.which, &off, nullptr);
            }
        for (const auto& [fd, descriptor] : descriptors_) {
            if (const auto found = before.descriptors_.find(fd);
                found != before.descriptors_.end() && found->second.first == descriptor.first)
                continue;
            if (locksOf(fdinfo(fd)).empty())
                continue;
            struct flock whole {};
            whole.l_type = F_UNLCK;
            whole.l_whence = SEEK_SET;
            ::fcntl(fd, F_OFD_SETLK, &whole);
            ::fcntl(fd, F_SETLK, &whole);
            ::flock(fd, LOCK_UN);
        }
    }

    // What this holds beyond `before` and what the platform keeps for good
    // (platform::LongLived), one line each, naming it.
    std::vector<std::string> beyond(const ProcessHoldings& before) const
    {
        std::vector<std::string> lines;
        // Long-lived threads by their id alone: a thread one of them started
        // carries its name, and is judged like any other.
        const auto longLivedThreads = platform::LongLived::threads();
        std::string programName;
        for (const long id : threads_) {
            if (before.threads_.contains(id) || longLivedThreads.contains(id))
                continue;
            if (programName.empty())
                programName = firstLine("/proc/self/comm");
            const std::string name = firstLine("/proc/self/task/" + std::to_string(id) + "/comm");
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
        for (const auto& [fd, descriptor] : descriptors_) {
            const auto& [identity, target] = descriptor;
            if (const auto found = before.descriptors_.find(fd);
                found != before.descriptors_.end() && found->second.first == identity)
                continue;
            if (const auto found = keptDescriptors.find(fd); found != keptDescriptors.end() && found->second == identity)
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
        for (const auto& timer : kIntervalTimers)
            if (timerSeconds_[timer.which] > 0 && before.timerSeconds_[timer.which] == 0) {
                char due[32];
                std::snprintf(due, sizeof due, "%.1f", timerSeconds_[timer.which]);
                lines.push_back(std::string(timer.what) + ", due in " + due + " s (its " + timer.signal
                    + " would end the program)");
            }
        return lines;
    }

private:
    // The process's interval timers (setitimer(2)), each named as it is told.
    struct IntervalTimer {
        int which;
        const char* what;
        const char* signal;
    };
    static constexpr IntervalTimer kIntervalTimers[] = {
        {ITIMER_REAL, "an alarm", "SIGALRM"},
        {ITIMER_VIRTUAL, "a virtual interval timer (ITIMER_VIRTUAL)", "SIGVTALRM"},
        {ITIMER_PROF, "a profiling interval timer (ITIMER_PROF)", "SIGPROF"},
    };

    // The locks /proc/self/fdinfo shows on a descriptor ("FLOCK ADVISORY
    // WRITE", "POSIX ADVISORY READ", "OFDLCK ..."): its open file's own, and
    // the process's on the file it refers to.
    static std::vector<std::string> locksOf(const std::vector<std::string>& info)
    {
        std::vector<std::string> locks;
        for (const auto& line : info) {
            if (line.rfind("lock:", 0) != 0)
                continue;
            // "lock:\t1: FLOCK  ADVISORY  WRITE 1234 00:2e:5678 0 EOF"
            std::istringstream fields(line.substr(5));
            std::string number, kind, mode, access;
            fields >> number >> kind >> mode >> access;
            locks.push_back(kind + " " + access);
        }
        return locks;
    }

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
        if (!target.empty() && target.front() == '/') {
            std::string locked;
            for (const auto& lock : locksOf(info))
                locked += (locked.empty() ? ", locked: " : ", ") + lock;
            return "a file: " + target + " (" + number
                + (access == O_RDONLY ? ", open for reading" : ", open for writing") + locked
                + (locked.empty() ? "" : "; the lock is released") + ")";
        }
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

    std::set<long> threads_;
    std::set<pid_t> children_;
    std::map<int, std::pair<std::string, std::string>> descriptors_; // identity, what /proc says

    std::vector<std::string> handles_;
    // Left before each interval timer is due (by ITIMER_*); 0 when it is not armed.
    double timerSeconds_[3]{};
};

// What a case may change of the process besides what it holds, read in place:
// the working directory, the environment, the locale (C's and C++'s), the
// umask, the resource limits (a case that fills the descriptor table lowers
// one), every signal's disposition, the signals the main thread blocks (a
// child program started later inherits them), the main loop's clock, the wall
// clock, the time zone and every test hook its owner registered
// (platform::TestHooks). None of it ends by itself: a change is named and put back, so that the cases
// after it start as the first one did. Read after every case: a few system
// calls, one read of /proc/self.
class Surroundings {
public:
    static Surroundings now()
    {
        Surroundings here;
        // First, before this opens a file of its own: one opened while
        // descriptor 1 is closed would be read as it.
        here.readStandardDescriptors();
        if (char* folder = ::getcwd(nullptr, 0)) {
            here.folder_ = folder;
            std::free(folder);
        }
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string line = *entry;
            const size_t equals = line.find('=');
            here.environment_[line.substr(0, equals)] = equals == std::string::npos ? "" : line.substr(equals + 1);
        }
        if (const char* locale = std::setlocale(LC_ALL, nullptr))
            here.cLocale_ = locale;
        here.locale_ = std::locale();
        // The umask from /proc: umask(2) reads it only by setting it, which a
        // file made meanwhile on another thread would meet.
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Umask:", 0) == 0) {
                here.umask_ = std::strtoul(line.c_str() + 6, nullptr, 8);
                break;
            }
        for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
            ::getrlimit(static_cast<__rlimit_resource>(resource), &here.limits_[resource]);
        for (int signal = 1; signal < NSIG; ++signal)
            if (::sigaction(signal, nullptr, &here.dispositions_[signal]) != 0)
                here.dispositions_.erase(signal); // the C library's own, and those past the real-time range
        ::pthread_sigmask(SIG_BLOCK, nullptr, &here.blocked_);
        ::sigpending(&here.pending_);
        here.manualClock_ = platform::RunLoop::main().usesManualClock();
        here.wallClockFixed_ = platform::WallClock::isFixed();
        here.timeZone_ = platform::DateFormat::timeZoneSet();
        for (const auto& hook : platform::TestHooks::all())
            here.hooks_[hook.name] = hook.describe();
        return here;
    }

    // Keeps every test hook as the program started with it, so that one a
    // case changed can be put back. Once, with the first case's surroundings.
    static void keepTestHooks()
    {
        for (const auto& hook : platform::TestHooks::all())
            hookKeepers()[hook.name] = hook.keep();
    }

    // Names a standard descriptor that is not what it was at `start` and puts
    // it back at once: the first thing after a case, before any tidying opens
    // a file that would take its number (and receive the program's output).
    static std::vector<std::string> putBackStandardDescriptors(const Surroundings& start)
    {
        Surroundings here;
        here.readStandardDescriptors();
        std::vector<std::string> lines;
        here.describeStandardChanges(start, lines);
        here.restoreStandardDescriptors(start);
        return lines;
    }

    // Keeps a copy of the standard descriptors as the program started with
    // them, so that one a case closed or replaced can be put back. Once,
    // before the first case's surroundings are read.
    static void keepStandardDescriptors()
    {
        for (int fd = 0; fd < kStandardDescriptors; ++fd)
            startCopies()[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 64);
    }

    // What differs from `start`, one line each, naming it.
    std::vector<std::string> changedFrom(const Surroundings& start) const
    {
        std::vector<std::string> lines;
        if (folder_ != start.folder_)
            lines.push_back("the working directory: " + folder_ + " (it was " + start.folder_ + ")");
        for (const auto& [name, value] : environment_)
            if (const auto was = start.environment_.find(name); was == start.environment_.end())
                lines.push_back("the environment: " + name + "=" + value + " (it was not set)");
            else if (was->second != value)
                lines.push_back("the environment: " + name + "=" + value + " (it was " + was->second + ")");
        for (const auto& [name, value] : start.environment_)
            if (!environment_.contains(name))
                lines.push_back("the environment: " + name + " unset (it was " + value + ")");
        if (cLocale_ != start.cLocale_)
            lines.push_back("the locale: " + cLocale_ + " (it was " + start.cLocale_ + ")");
        if (locale_ != start.locale_)
            lines.push_back("C++'s global locale: " + locale_.name() + " (it was " + start.locale_.name() + ")");
        if (umask_ != start.umask_) {
            char line[64];
            std::snprintf(line, sizeof line, "the umask: %04o (it was %04o)", umask_, start.umask_);
            lines.push_back(line);
        }
        for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
            if (limits_[resource].rlim_cur != start.limits_[resource].rlim_cur
                || limits_[resource].rlim_max != start.limits_[resource].rlim_max)
                lines.push_back(std::string("the resource limit ") + limitName(resource) + ": " + describe(limits_[resource])
                    + " (it was " + describe(start.limits_[resource]) + ")");
        for (const auto& [signal, now] : dispositions_)
            if (const auto was = start.dispositions_.find(signal);
                was != start.dispositions_.end() && !sameDisposition(now, was->second))
                lines.push_back(std::string("the disposition of SIG") + signalName(signal) + ": " + describe(now)
                    + " (it was " + describe(was->second) + ")");
        for (int signal = 1; signal < NSIG; ++signal)
            if (::sigismember(&blocked_, signal) == 1 && ::sigismember(&start.blocked_, signal) != 1)
                lines.push_back(std::string("the blocked signals: SIG") + signalName(signal)
                    + " blocked (a program started later inherits it blocked)");
            else if (::sigismember(&blocked_, signal) != 1 && ::sigismember(&start.blocked_, signal) == 1)
                lines.push_back(std::string("the blocked signals: SIG") + signalName(signal) + " no longer blocked");
        // A signal still pending where the case blocked it would be delivered
        // the moment the mask is put back, and its default would end the
        // program unnamed: it is named here, and taken before (restore).
        for (int signal = 1; signal < NSIG; ++signal)
            if (::sigismember(&pending_, signal) == 1 && ::sigismember(&start.pending_, signal) != 1)
                lines.push_back(std::string("the pending signals: SIG") + signalName(signal)
                    + " sent and never delivered (it is taken, not delivered)");
        describeStandardChanges(start, lines);
        if (manualClock_ != start.manualClock_)
            lines.push_back(manualClock_ ? "the main loop's clock: manual (it was the real one)"
                                         : "the main loop's clock: the real one (it was manual)");
        if (wallClockFixed_ != start.wallClockFixed_)
            lines.push_back(wallClockFixed_ ? "the wall clock: fixed (WallClock::set; it was the real one)"
                                            : "the wall clock: the real one (it was fixed)");
        if (timeZone_ != start.timeZone_)
            lines.push_back("the time zone: " + (timeZone_.empty() ? "the host's" : timeZone_)
                + " (DateFormat::setTimeZone; it was " + (start.timeZone_.empty() ? "the host's" : start.timeZone_)
                + ")");
        for (const auto& [name, now] : hooks_)
            if (const auto was = start.hooks_.find(name); was != start.hooks_.end() && was->second != now)
                lines.push_back("the test hook " + name + ": " + now + " (it was " + was->second + ")");
        return lines;
    }

    // Puts back what differs from `start`.
    void restore(const Surroundings& start) const
    {
        if (folder_ != start.folder_ && ::chdir(start.folder_.c_str()) != 0)
            std::perror(("cannot go back to " + start.folder_).c_str());
        for (const auto& [name, value] : environment_)
            if (!start.environment_.contains(name))
                ::unsetenv(name.c_str());
        for (const auto& [name, value] : start.environment_)
            if (const auto now = environment_.find(name); now == environment_.end() || now->second != value)
                ::setenv(name.c_str(), value.c_str(), 1);
        // C++'s global locale first: setting a named one sets C's to it too.
        if (locale_ != start.locale_)
            std::locale::global(start.locale_);
        if (const char* now = std::setlocale(LC_ALL, nullptr); !now || start.cLocale_ != now)
            std::setlocale(LC_ALL, start.cLocale_.c_str());
        if (umask_ != start.umask_)
            ::umask(start.umask_);
        for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
            if (limits_[resource].rlim_cur != start.limits_[resource].rlim_cur
                || limits_[resource].rlim_max != start.limits_[resource].rlim_max)
                ::setrlimit(static_cast<__rlimit_resource>(resource), &start.limits_[resource]);
        for (const auto& [signal, was] : start.dispositions_)
            if (const auto now = dispositions_.find(signal); now != dispositions_.end() && !sameDisposition(now->second, was))
                ::sigaction(signal, &was, nullptr);
        // Pending signals blocked now and not at the start are taken first: put
        // back, the mask would deliver them.
        sigset_t taken;
        sigemptyset(&taken);
        for (int signal = 1; signal < NSIG; ++signal)
            if (::sigismember(&pending_, signal) == 1 && ::sigismember(&start.pending_, signal) != 1
                && ::sigismember(&blocked_, signal) == 1 && ::sigismember(&start.blocked_, signal) != 1)
                sigaddset(&taken, signal);
        const timespec now{};
        while (::sigtimedwait(&taken, nullptr, &now) > 0) { }
        ::pthread_sigmask(SIG_SETMASK, &start.blocked_, nullptr);
        restoreStandardDescriptors(start);
        if (manualClock_ != start.manualClock_)
            platform::RunLoop::main().useManualClock(start.manualClock_);
        if (wallClockFixed_ != start.wallClockFixed_ && !start.wallClockFixed_)
            platform::WallClock::clear();
        if (timeZone_ != start.timeZone_)
            platform::DateFormat::setTimeZone(start.timeZone_);
        for (const auto& [name, now] : hooks_)
            if (const auto was = start.hooks_.find(name); was != start.hooks_.end() && was->second != now)
                if (const auto keeper = hookKeepers().find(name); keeper != hookKeepers().end())
                    keeper->second();
    }

private:
    static constexpr int kStandardDescriptors = 3;

    // Each test hook's setter of the value it had when the first case started.
    static std::map<std::string, std::function<void()>>& hookKeepers()
    {
        static std::map<std::string, std::function<void()>> keepers;
        return keepers;
    }

    void readStandardDescriptors()
    {
        for (int fd = 0; fd < kStandardDescriptors; ++fd) {
            char link[32];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            char target[4096];
            const ssize_t length = ::readlink(link, target, sizeof target - 1);
            standardTarget_[fd] = length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
            standard_[fd] = platform::LongLived::descriptorIdentity(fd, standardTarget_[fd]);
        }
    }

    void describeStandardChanges(const Surroundings& start, std::vector<std::string>& lines) const
    {
        static const char* const kStandardNames[] = {"standard input", "standard output", "standard error"};
        for (int fd = 0; fd < kStandardDescriptors; ++fd)
            if (standard_[fd] != start.standard_[fd])
                lines.push_back(std::string(kStandardNames[fd]) + " (descriptor " + std::to_string(fd) + "): "
                    + (standard_[fd].empty() ? "closed" : "another file, " + standardTarget_[fd])
                    + " (the next file opened would take its number and the writes meant for it)");
    }

    // A descriptor a case left in a standard one's place was named with the
    // holdings: it is replaced, its owner's later close meets the copy.
    void restoreStandardDescriptors(const Surroundings& start) const
    {
        for (int fd = 0; fd < kStandardDescriptors; ++fd)
            if (standard_[fd] != start.standard_[fd] && startCopies()[fd] >= 0) {
                std::fflush(nullptr);
                ::dup2(startCopies()[fd], fd);
                // Writes meant for it while it was closed failed: the stream writes again.
                std::clearerr(fd == 0 ? stdin : fd == 1 ? stdout : stderr);
            }
    }
    static int (&startCopies())[kStandardDescriptors]
    {
        static int copies[kStandardDescriptors] = {-1, -1, -1};
        return copies;
    }

    static const char* limitName(int resource)
    {
        static const char* const kNames[] = {"RLIMIT_CPU", "RLIMIT_FSIZE", "RLIMIT_DATA", "RLIMIT_STACK",
            "RLIMIT_CORE", "RLIMIT_RSS", "RLIMIT_NPROC", "RLIMIT_NOFILE", "RLIMIT_MEMLOCK", "RLIMIT_AS",
            "RLIMIT_LOCKS", "RLIMIT_SIGPENDING", "RLIMIT_MSGQUEUE", "RLIMIT_NICE", "RLIMIT_RTPRIO", "RLIMIT_RTTIME"};
        return resource < static_cast<int>(std::size(kNames)) ? kNames[resource] : "?";
    }

    static const char* signalName(int signal)
    {
        const char* name = ::sigabbrev_np(signal);
        return name ? name : "?";
    }

    // The flags a handler is installed with (the C library adds its restorer).
    static int flagsOf(const struct sigaction& action)
    {
        return action.sa_flags
            & (SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP | SA_NOCLDWAIT | SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
    }

    static void* handlerOf(const struct sigaction& action)
    {
        return (action.sa_flags & SA_SIGINFO) ? reinterpret_cast<void*>(action.sa_sigaction)
                                              : reinterpret_cast<void*>(action.sa_handler);
    }

    static bool isHandler(const struct sigaction& action)
    {
        return (action.sa_flags & SA_SIGINFO) || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
    }

    // The flags count with a handler only: signal(2) puts the default back with SA_RESTART.
    static bool sameDisposition(const struct sigaction& one, const struct sigaction& other)
    {
        return handlerOf(one) == handlerOf(other) && (!isHandler(one) || flagsOf(one) == flagsOf(other));
    }

    static std::string describe(const rlimit& limit)
    {
        const auto value = [](rlim_t value) {
            return value == RLIM_INFINITY ? std::string("unlimited") : std::to_string(value);
        };
        return value(limit.rlim_cur) + " of at most " + value(limit.rlim_max);
    }

    static std::string describe(const struct sigaction& action)
    {
        if (!(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL)
            return "the default";
        if (!(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN)
            return "ignored";
        char text[64];
        std::snprintf(text, sizeof text, "a handler at %p, flags %#x", handlerOf(action), flagsOf(action));
        return text;
    }

    std::string folder_;
    std::map<std::string, std::string> environment_;
    std::string cLocale_;
    std::locale locale_;
    unsigned umask_ = 0;
    rlimit limits_[RLIM_NLIMITS]{};
    std::map<int, struct sigaction> dispositions_;
    sigset_t blocked_{};
    sigset_t pending_{};
    std::string standard_[kStandardDescriptors]; // each one's identity, "" when closed
    std::string standardTarget_[kStandardDescriptors]; // what /proc says each refers to
    bool manualClock_ = false;
    bool wallClockFixed_ = false;
    std::string timeZone_; // the one set (DateFormat::timeZoneSet), "" for the host's
    std::map<std::string, std::string> hooks_; // each test hook (platform::TestHooks) in words
};

// The folder the program makes its temporary files in (TMPDIR): one of its
// own, made in the one it was given when it starts and removed when it ends,
// so that what a case leaves there is told from what other programs make
// beside it. The homes are made there too (FreshHomePerTest).
class ProgramTemporaryFolder {
public:
    static void make()
    {
        // A test program started by one (a death test's own process) works in
        // its parent's folder, which judges and removes what it leaves: it may
        // end at once, before anything of its own could remove a folder.
        const char* given = std::getenv("TMPDIR");
        if (const char* parents = std::getenv(kFolderVariable); parents && given && std::string(parents) == given)
            return;
        const std::string pattern = FreshHomePerTest::whereHomesAreMade() + "/hs-test-XXXXXX";
        std::string folder = pattern;
        if (!::mkdtemp(folder.data()))
            return; // the given one stays: a case whose home cannot be made there fails
        path() = folder;
        ::setenv("TMPDIR", folder.c_str(), 1);
        ::setenv(kFolderVariable, folder.c_str(), 1);
        // Also when the program only lists its cases, or ends by exit().
        std::atexit(remove);
    }

    // Removes it, once (at exit, and before the program ends at once).
    static void remove()
    {
        if (path().empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path(), ignored);
        path().clear();
    }

    // What is in it now, by name: the homes the platform makes (AppPaths::
    // makeTemporaryHome, "hs-home-…") aside, which it removes itself when
    // the program ends and FreshHomePerTest each case's when the next starts.
    static std::set<std::string> entries()
    {
        std::set<std::string> names;
        if (path().empty())
            return names;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(path(), error), end; !error && entry != end;
             entry.increment(error))
            if (const std::string name = entry->path().filename().string(); name.rfind("hs-home-", 0) != 0)
                names.insert(name);
        return names;
    }

    // Names what is there beyond `before`, one line each, and removes it: a
    // later case making a file of the same name would find it there.
    static std::vector<std::string> leftBeyond(const std::set<std::string>& before)
    {
        std::vector<std::string> lines;
        for (const auto& name : entries()) {
            if (before.contains(name))
                continue;
            const std::string file = path() + "/" + name;
            lines.push_back("the case left in the temporary folder: " + file + ", and it is removed");
            std::error_code ignored;
            std::filesystem::remove_all(file, ignored);
        }
        return lines;
    }

private:
    static constexpr const char* kFolderVariable = "HS_TEST_TEMPORARY_FOLDER";

    static std::string& path()
    {
        static std::string folder;
        return folder;
    }
};

// The notifications observed: what a case observes and never stops observing
// is named on the case (its observer would hear the notifications of every
// case after it, its captures perhaps gone), and ended, as its token would.
std::vector<std::string> observersBeyond(const std::set<unsigned long>& before)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    std::vector<std::string> lines;
    for (const auto& [id, name, keptForGood] : center.observers()) {
        if (before.contains(id) || keptForGood)
            continue;
        lines.push_back("the case left an observer of " + (name.empty() ? "every notification" : "\"" + name + "\"")
            + " in the default notification center, and it is removed");
        center.removeObserver(id);
    }
    return lines;
}

std::set<unsigned long> observersNow()
{
    std::set<unsigned long> ids;
    for (const auto& observer : platform::NotificationCenter::defaultCenter().observers())
        ids.insert(observer.id);
    return ids;
}

// The process as the first case found it, read before it ran: what it held,
// and its surroundings.
struct FirstCaseStart {
    ProcessHoldings holdings;
    Surroundings surroundings;
    std::set<std::string> temporaryFiles;
    static FirstCaseStart& shared()
    {
        static auto* start = new FirstCaseStart;
        return *start;
    }
};

// A far backstop for work a case left running: under the sanitizers and a
// loaded machine a worker's task, a transfer to a local server and a helper's
// answer still end well within it.
constexpr double kBoundSeconds = 20;

// A timer that fires once, on the real clock, within `seconds` (a repeating
// one never lets the loop settle).
bool timerFallsDueWithin(double seconds)
{
    const auto& loop = platform::RunLoop::main();
    if (loop.usesManualClock())
        return false;
    const auto timers = loop.scheduledTimers();
    return std::any_of(timers.begin(), timers.end(),
        [&](const auto& timer) { return !timer.repeats && timer.dueIn < seconds; });
}

// What the process holds beyond `start`. Under ThreadSanitizer the runtime's
// own threads and the way it starts helper processes are no holdings of the
// program's: there the sanitizer judges races and the work the registries
// count, and the sanitized build of the check judges the holdings of the same
// programs.
std::vector<std::string> heldBeyond([[maybe_unused]] const ProcessHoldings& start)
{
#if defined(__SANITIZE_THREAD__)
    return {};
#else
    return ProcessHoldings::now().beyond(start);
#endif
}

// Runs what was left behind (`after` names when: "the case", "the last case"),
// and names what is still there: the main loop runs until no task is posted,
// no background worker has work unfinished (a worker's reply is posted when it
// ends), no work is in flight on another thread or in a helper process
// (WorkInFlight: an HTTP transfer, a page with the page renderer, a PDF being
// drawn; each answer is posted when it comes), no timer is left that fires
// once within the bound, and the process holds nothing beyond `start` (a
// thread, a child, a descriptor, a connection, an alarm). What is still there
// at the bound is named, one line each: a worker, work in flight or a timer
// (what it would raise later could not be judged) and every holding. A timer
// left is dropped once named, so that no later case runs it.
std::vector<std::string> settle(const ProcessHoldings& start, const std::string& after)
{
    auto& loop = platform::RunLoop::main();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoundSeconds);
    std::vector<std::string> held;
    for (;;) {
        loop.runUntilIdle();
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        const bool busy = loop.hasPostedTasks() || !platform::unfinishedBackgroundWork().empty()
            || platform::WorkInFlight::count() > 0;
        // The process is looked at once nothing the registries count is left.
        held = busy ? std::vector<std::string>() : heldBeyond(start);
        if (!busy && held.empty() && !timerFallsDueWithin(left))
            break; // nothing more can come in time
        if (left <= 0) {
            held = heldBeyond(start);
            break;
        }
        // Wakes for a reply posted or a timer due, else looks again soon.
        loop.runOnce(std::min(left, 0.01));
    }
    std::ostringstream bound;
    bound << kBoundSeconds << " s after " << after;
    std::vector<std::string> lines;
    for (const auto& work : platform::unfinishedBackgroundWork())
        lines.push_back("background work still unfinished " + bound.str() + ": " + work);
    for (const auto& work : platform::WorkInFlight::unfinished())
        lines.push_back("work still in flight " + bound.str() + ": " + work);
    for (const auto& timer : loop.scheduledTimers()) {
        std::ostringstream line;
        line << (timer.repeats ? "a repeating timer" : "a timer") << " still scheduled after " << after
             << (loop.usesManualClock() ? " on the manual clock" : "") << ", due in " << timer.dueIn
             << " s: scheduled at " << timer.origin;
        lines.push_back(line.str());
    }
    if (!loop.scheduledTimers().empty())
        loop.discardPending();
    for (const auto& what : held)
        lines.push_back("still there " + bound.str() + ", and not there before the first case: " + what);
    return lines;
}

// Every case starts as the first one did: when a case ends (and the support
// files have tidied after it, support/CaseTidying.h), what it left running
// runs, and fails it when it fails; what is still there then, what the process
// holds beyond what it held before the first case, and what it changed of the
// process's surroundings, fail it, named. The surroundings are put back; a
// holding a case was failed for is not held against the cases after it, nor
// waited for again after the last one. Appended after the other listeners of
// the shared main, so that it hears of a case's end before them: a helper that
// crashes while this waits fails the case (HelperCrashFails).
class EveryCaseStartsAsTheFirst : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        FirstCaseStart& first = FirstCaseStart::shared();
        std::vector<std::string> standard;
        for (auto& line : Surroundings::putBackStandardDescriptors(first.surroundings))
            standard.push_back("the case changed " + line + ", and it is put back");
        for (const auto& tidy : testsupport::caseTidying())
            tidy();
        const ProcessHoldings& start = caseStart_ ? *caseStart_ : first.holdings;
        auto lines = settle(start, "the case");
        lines.insert(lines.begin(), standard.begin(), standard.end());
        for (const auto& judge : testsupport::caseJudging())
            for (auto& line : judge())
                lines.push_back(std::move(line));
        for (auto& line : observersBeyond(observersAtStart_))
            lines.push_back(std::move(line));
        for (auto& line : ProgramTemporaryFolder::leftBeyond(first.temporaryFiles))
            lines.push_back(std::move(line));
        const Surroundings now = Surroundings::now();
        for (auto& line : now.changedFrom(first.surroundings))
            lines.push_back("the case changed " + line + ", and it is put back");
        now.restore(first.surroundings);
        if (lines.empty())
            return;
        // An armed interval timer and a held lock are let go: named once, on
        // this case, they reach no case after it.
        ProcessHoldings::now().letGo(start);
        if (!caseStart_)
            caseStart_ = std::make_unique<ProcessHoldings>(first.holdings);
        caseStart_->absorb(ProcessHoldings::now());
        for (const auto& line : lines)
            ADD_FAILURE() << line;
    }

    void OnTestStart(const testing::TestInfo&) override
    {
        observersAtStart_ = observersNow();
    }

    std::set<unsigned long> observersAtStart_;

public:
    // What the cases were failed for, beyond the first case's start.
    static std::unique_ptr<ProcessHoldings> caseStart_;
};
std::unique_ptr<ProcessHoldings> EveryCaseStartsAsTheFirst::caseStart_;

// Settles once more after the last case and before GoogleTest writes its
// result, as after every case (settle): so that a failure raised after the
// last case's own settling (a task another environment left, a thread of a
// long-lived one) is in the result file and in RUN_ALL_TESTS's status. What is
// still there at the bound fails the program, named: a thread of nobody's
// registry (a detached thread that fails later), a child that would write
// after the program's end, an open socket whose next message nobody would
// judge, a file whose writes nobody flushed, a pipe, an inotify, an eventfd or
// a timer nobody closed, a database left open (inside a transaction or not),
// an alarm whose signal would end the program, unfinished work, a timer.
class SettleAfterTheCases : public testing::Environment {
    void SetUp() override
    {
        // ThreadSanitizer starts its own background thread at the program's
        // first thread start, unnamed: a thread started and joined here brings
        // it up before the holdings are taken, so it is among them.
        std::thread([] {}).join();
        Surroundings::keepStandardDescriptors();
        Surroundings::keepTestHooks();
        FirstCaseStart& first = FirstCaseStart::shared();
        first.holdings = ProcessHoldings::now();
        first.surroundings = Surroundings::now();
        first.temporaryFiles = ProgramTemporaryFolder::entries();
    }

    void TearDown() override
    {
        const auto& cases = EveryCaseStartsAsTheFirst::caseStart_;
        for (const auto& line : settle(cases ? *cases : FirstCaseStart::shared().holdings, "the last case"))
            ADD_FAILURE() << line;
        if (const int crashes = platform::HelperCrashes::take())
            ADD_FAILURE() << crashes << " helper process(es) crashed after the last case (see the log)";
    }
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
        ProgramTemporaryFolder::remove();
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
    // Before the first home, which is made in it.
    ProgramTemporaryFolder::make();
    // An exception escaping a task of the main loop fails the running test, named
    // with the place the task came from.
    platform::RunLoop::setEscapeHandler([](const std::string& report) { ADD_FAILURE() << report; });
    // Never the user's own home: a program whose first home cannot be made
    // runs its cases nowhere, and each fails (FreshHomePerTest).
    const std::string firstHome = platform::AppPaths::makeTemporaryHome();
    platform::AppPaths::setHome(firstHome.empty() ? FreshHomePerTest::kNoHome : firstHome);
    // Every home here is thrown away: nothing needs to wait for the disk.
    platform::FileSystem::setFlushesToDisk(false);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    testing::UnitTest::GetInstance()->listeners().Append(new HelperCrashFails);
    testing::UnitTest::GetInstance()->listeners().Append(new FailsAfterTheResult);
    testing::UnitTest::GetInstance()->listeners().Append(new EveryCaseStartsAsTheFirst);
    testing::AddGlobalTestEnvironment(new SettleAfterTheCases);
    const int status = RUN_ALL_TESTS();
    FailsAfterTheResult::resultWritten() = true;
    if (status != 0) {
        // The failure is told: a leak check would add nothing to it. (ctest's verdict
        // comes from GoogleTest's own result file whatever follows it: scripts/run-test.)
        std::fflush(nullptr);
        ProgramTemporaryFolder::remove();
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
        ProgramTemporaryFolder::remove();
        std::_Exit(1);
    }
    if (failedAfterTheCases()) {
        std::fflush(nullptr);
        ProgramTemporaryFolder::remove();
        std::_Exit(1);
    }
    if (__lsan_do_leak_check != nullptr)
        __lsan_do_leak_check();
    return status;
}
