// A test program of the shared main (tests/TestMain.cpp), for the check's own
// tests (check-fixture case-leftovers): in each suite the first case, Plants,
// passes and leaves the process other than the first case found it, one kind
// a suite: a working directory, an environment variable, a locale (C++'s, C's
// whole, C's numbers alone), the umask, a resource limit, a signal's handler,
// SIGCHLD ignored, a signal blocked, one blocked and pending, the main loop's
// clock, a thread, a child, a descriptor, a locked file, a timer, posted
// work, an SQLite connection, an alarm, a profiling timer, standard output
// closed, a file in the temporary folder, and the project's own test hooks
// (the wall clock fixed, the time zone, the decode backstop, an observer).
// The second, StartsClean, passes when it starts as the first case did. The
// Plants case must fail, named; StartsClean must pass (its run comes second:
// the fixture runs them unshuffled). Two kinds are emptied after every case
// without a word, as a new process starts without them (the pictures cached
// in memory, the session's counters and skin row): there both pass.
// NothingLeft, the control, changes each and puts it back itself, and passes.
// RemovedTemporaryFolder removes the folder the homes are made in: the next
// case's home cannot be made, and that case fails before its body runs.
#include "core/Global.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WallClock.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImageCache.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <locale>
#include <string>
#include <thread>
#include <vector>

namespace {

// The folder the homes are made in, when the fixture names one
// (HS_CHECK_FIXTURE_TMPDIR): set before main makes the first home.
const bool temporaryFolderSet = [] {
    if (const char* folder = std::getenv("HS_CHECK_FIXTURE_TMPDIR"))
        ::setenv("TMPDIR", folder, 1);
    return true;
}();

// The working directory and the umask the program started with.
const std::string startFolder = std::filesystem::current_path().string();
const rlim_t startDescriptorLimit = [] {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}();
const mode_t startUmask = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}();

// What standard output referred to when the program started.
const std::pair<dev_t, ino_t> startOutput = [] {
    struct stat status {};
    ::fstat(1, &status);
    return std::pair(status.st_dev, status.st_ino);
}();

// A file left in the temporary folder (the program's own: TMPDIR).
std::filesystem::path leftFile()
{
    return std::filesystem::temp_directory_path() / "hs-fixture-left";
}

constexpr const char* kPlantedNotification = "hs-fixture-planted";

void caughtSignal(int) { }

// The locks the process holds on the descriptors it has open, as
// /proc/self/fdinfo shows them.
std::vector<std::string> locksHeld()
{
    std::vector<std::string> locks;
    DIR* folder = ::opendir("/proc/self/fdinfo");
    if (!folder)
        return locks;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream info(std::string("/proc/self/fdinfo/") + entry->d_name);
        for (std::string line; std::getline(info, line);)
            if (line.rfind("lock:", 0) == 0)
                locks.push_back(std::string(entry->d_name) + ": " + line);
    }
    ::closedir(folder);
    return locks;
}

bool timerArmed(int which)
{
    itimerval value{};
    ::getitimer(which, &value);
    return value.it_value.tv_sec != 0 || value.it_value.tv_usec != 0;
}

// Opens a file of the case's home and locks it: whole with flock(2), and
// with a write lock of fcntl(2) when `recordLock`.
void lockAFile(const char* name, bool recordLock)
{
    const std::string path = platform::AppPaths::home() + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    if (recordLock) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(fd, F_SETLK, &whole), 0);
    } else {
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    }
}

pid_t spawn(const char* program, const char* argument)
{
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t pid = -1;
    return ::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) == 0 ? pid : -1;
}

bool blocked(int signal)
{
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return ::sigismember(&mask, signal) == 1;
}

void* handlerOf(int signal)
{
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return reinterpret_cast<void*>(action.sa_handler);
}

// What every StartsClean checks: the surroundings as the first case found them.
// Where the CapturedLog plant sends the log's lines.
std::string capturedLines;

void expectTheFirstCasesSurroundings()
{
    EXPECT_EQ(std::filesystem::current_path().string(), startFolder);
    EXPECT_EQ(std::getenv("HS_CHECK_FIXTURE_PLANTED"), nullptr);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(std::locale().name(), "C");
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(mask, startUmask);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(limit.rlim_cur, startDescriptorLimit);
    EXPECT_EQ(handlerOf(SIGUSR1), reinterpret_cast<void*>(SIG_DFL));
    EXPECT_EQ(handlerOf(SIGCHLD), reinterpret_cast<void*>(SIG_DFL));
    EXPECT_FALSE(blocked(SIGTERM));
    EXPECT_FALSE(blocked(SIGUSR1));
    sigset_t pending;
    ::sigpending(&pending);
    EXPECT_NE(::sigismember(&pending, SIGUSR1), 1);
    EXPECT_TRUE(locksHeld().empty()) << locksHeld().front();
    EXPECT_FALSE(timerArmed(ITIMER_REAL));
    EXPECT_FALSE(timerArmed(ITIMER_PROF));
    struct stat output {};
    EXPECT_EQ(::fstat(1, &output), 0);
    EXPECT_EQ(std::pair(output.st_dev, output.st_ino), startOutput);
    EXPECT_FALSE(std::filesystem::exists(leftFile()));
    EXPECT_FALSE(platform::WallClock::isFixed());
    EXPECT_EQ(platform::DateFormat::timeZoneSet(), "");
    EXPECT_EQ(platform::Image::decodeBackstopForTests(), platform::Image::kMaxDecodeSeconds);
    platform::Log::line("hs-fixture: the log after the case");
    EXPECT_EQ(capturedLines.find("hs-fixture"), std::string::npos) << "the log is still captured";
    EXPECT_EQ(platform::Reachability::statusForHost("127.0.0.1"), platform::Reachability::Status::ReachableViaWiFi);
    EXPECT_EQ(platform::RemoteImageCache::sharedCache().memoryCount(), 0u);
    auto& session = hs::Global::shareInstance();
    EXPECT_EQ(session.homemsg_count, "");
    EXPECT_EQ(session.notice_count1, "");
    EXPECT_EQ(session.tongzhicount, 0);
    EXPECT_EQ(session.mySelectedIndexPathrow(), 0);
    for (const auto& observer : platform::NotificationCenter::defaultCenter().observers())
        EXPECT_NE(observer.name, kPlantedNotification);
    EXPECT_FALSE(platform::RunLoop::main().usesManualClock());
    EXPECT_EQ(platform::RunLoop::main().timerCount(), 0u);
    EXPECT_FALSE(platform::RunLoop::main().hasPostedTasks());
    // A child started now is the case's own to wait for (SIGCHLD ignored would
    // have the kernel reap it first).
    const pid_t child = spawn("/bin/true", nullptr);
    ASSERT_GT(child, 0);
    int status = -1;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
}

} // namespace

#define PLANT(Suite, ...)                                                                                    \
    TEST(Suite, Plants) { __VA_ARGS__; }                                                                     \
    TEST(Suite, StartsClean) { expectTheFirstCasesSurroundings(); }

PLANT(ChangedFolder, ASSERT_EQ(::chdir("/"), 0))
PLANT(ChangedEnvironment, ::setenv("HS_CHECK_FIXTURE_PLANTED", "1", 1))
// A folder that is not there: without the check, every later case's home
// would be made nowhere.
PLANT(MissingTemporaryFolder, ::setenv("TMPDIR", "/nonexistent/hs-fixture", 1))
PLANT(ChangedLocale, std::locale::global(std::locale("C.UTF-8")))
// C's locale alone, C++'s global one untouched: all of it, or its numbers.
PLANT(ChangedCLocale, ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr))
PLANT(ChangedNumericLocale, ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr))
PLANT(ChangedUmask, ::umask(077))
// As a case that fills the descriptor table, and never gives the room back.
PLANT(LoweredLimit, rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit); limit.rlim_cur = 200;
      ::setrlimit(RLIMIT_NOFILE, &limit))
PLANT(CaughtSignal, std::signal(SIGUSR1, caughtSignal))
PLANT(IgnoredChildSignal, std::signal(SIGCHLD, SIG_IGN))
PLANT(BlockedSignal, sigset_t mask; sigemptyset(&mask); sigaddset(&mask, SIGTERM);
      ::pthread_sigmask(SIG_BLOCK, &mask, nullptr))
// Blocked, and sent while blocked: putting the mask back would deliver it,
// and its default ends the program.
PLANT(PendingSignal, sigset_t mask; sigemptyset(&mask); sigaddset(&mask, SIGUSR1);
      ::pthread_sigmask(SIG_BLOCK, &mask, nullptr); ::raise(SIGUSR1))
PLANT(ManualClock, platform::RunLoop::main().useManualClock(true))
// A thread of the case that fails a second after it: its failure is the case's.
PLANT(ThreadLeftRunning, static std::future<void> left = std::async(std::launch::async, [] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ADD_FAILURE() << "a thread of the case, a second after it";
}))
// A thread still running at the bound: named.
PLANT(ThreadPastTheBound, std::thread([] {
    pthread_setname_np(pthread_self(), "hs-fixture-idle");
    std::this_thread::sleep_for(std::chrono::hours(1));
}).detach())
// A child that ends at once and is never waited for.
PLANT(ChildLeft, EXPECT_GT(spawn("/bin/true", nullptr), 0))
PLANT(DescriptorLeft, int ends[2]; ASSERT_EQ(::pipe(ends), 0))
// Two files left open and locked, one whole (flock) and one by a record lock.
PLANT(LockedFile, lockAFile("locked-whole", false); lockAFile("locked-record", true))
// A timer that fails a second after the case: its failure is the case's.
PLANT(TimerLeft, platform::RunLoop::main().postAfter(1, [] { ADD_FAILURE() << "a timer of the case"; }))
// A timer due past the bound: named, and dropped.
PLANT(TimerPastTheBound, platform::RunLoop::main().postAfter(3600, [] { ADD_FAILURE() << "never runs"; }))
PLANT(PostedWork, platform::RunLoop::main().post([] { ADD_FAILURE() << "posted work of the case"; }))
PLANT(DatabaseLeft, static auto* const database = new hs::SqliteDatabase(":memory:");
      ASSERT_TRUE(database->open()))
PLANT(AlarmLeft, ::alarm(3600))
PLANT(ProfilingTimerLeft, itimerval hour{}; hour.it_value.tv_sec = 3600; ::setitimer(ITIMER_PROF, &hour, nullptr))
// The next file opened would be descriptor 1, and receive the program's output.
PLANT(ClosedOutput, std::fflush(stdout); ::close(1))
PLANT(TemporaryFileLeft, std::ofstream(leftFile()) << "left")
// The project's test hooks.
PLANT(FixedWallClock, platform::WallClock::set(1e9))
PLANT(ChangedTimeZone, platform::DateFormat::setTimeZone("Asia/Tokyo"))
PLANT(ShortDecodeBackstop, platform::Image::setDecodeBackstopForTests(0.5))
// Hooks their owners register (platform::TestHooks), which the test main knows only from there.
PLANT(CapturedLog, platform::Log::setCapture(&capturedLines))
PLANT(PinnedReachability, platform::Reachability::setOverride(platform::Reachability::Status::NotReachable))
PLANT(ObserverLeft, static auto* const token = new platform::ObserverToken(
          platform::NotificationCenter::defaultCenter().addObserver(kPlantedNotification, [](const auto&) { }));
      (void)token)
// Emptied after every case, unnamed: both pass.
PLANT(CachedPicture,
      platform::RemoteImageCache::sharedCache().store("http://fixture.invalid/picture.png",
          platform::Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 255)), "");
      ASSERT_EQ(platform::RemoteImageCache::sharedCache().memoryCount(), 1u))
PLANT(SessionCounters, auto& session = hs::Global::shareInstance(); session.homemsg_count = "3";
      session.notice_count1 = "2"; session.tongzhicount = 4; session.setMySelectedIndexPathrow(2))

// The control: each changed and put back by the case itself.
TEST(NothingLeft, PutsBackWhatItChanged)
{
    ASSERT_EQ(::chdir("/"), 0);
    ASSERT_EQ(::chdir(startFolder.c_str()), 0);
    ::setenv("HS_CHECK_FIXTURE_PLANTED", "1", 1);
    ::unsetenv("HS_CHECK_FIXTURE_PLANTED");
    const std::locale locale = std::locale::global(std::locale("C.UTF-8"));
    std::locale::global(locale);
    ::umask(::umask(077));
    std::signal(SIGUSR1, std::signal(SIGUSR1, caughtSignal));
    sigset_t mask, was;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &mask, &was);
    ::pthread_sigmask(SIG_SETMASK, &was, nullptr);
    auto done = std::async(std::launch::async, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ::close(ends[1]);
    const pid_t child = spawn("/bin/true", nullptr);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    ::alarm(3600);
    ::alarm(0);
    itimerval hour{}, off{};
    hour.it_value.tv_sec = 3600;
    ::setitimer(ITIMER_PROF, &hour, nullptr);
    ::setitimer(ITIMER_PROF, &off, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    std::setlocale(LC_NUMERIC, "C");
    const int locked = ::open((platform::AppPaths::home() + "/locked").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    ::close(locked);
    std::ofstream(leftFile()) << "made and removed";
    std::filesystem::remove(leftFile());
    platform::WallClock::set(1e9);
    platform::WallClock::clear();
    platform::DateFormat::setTimeZone("Asia/Tokyo");
    platform::DateFormat::setTimeZone("");
    platform::Image::setDecodeBackstopForTests(0.5);
    platform::Image::setDecodeBackstopForTests(-1);
    // An observation that lasts the process (a singleton's) is no case's leftover.
    static auto* const kept = new platform::ObserverToken(
        platform::NotificationCenter::defaultCenter().addObserver("hs-fixture-kept", [](const auto&) { }));
    platform::NotificationCenter::defaultCenter().keepForGood(*kept);
    // Due soon after the case: run by its settling, passing.
    platform::RunLoop::main().postAfter(0.2, [] { SUCCEED(); });
}

TEST(NothingLeft, StartsClean)
{
    expectTheFirstCasesSurroundings();
}

// Renames a file the program inherited open (HS_CHECK_FIXTURE_INHERITED names
// it), as ctest renames its log beside the programs it runs: the descriptor
// still refers to the same file, and the program passes.
TEST(RenamedInheritedFile, Renames)
{
    const char* path = std::getenv("HS_CHECK_FIXTURE_INHERITED");
    ASSERT_NE(path, nullptr);
    std::filesystem::rename(path, std::string(path) + ".renamed");
}

TEST(RenamedInheritedFile, RunsAfter)
{
    SUCCEED();
}

// Removes the folder the homes are made in (the fixture's, HS_CHECK_FIXTURE_TMPDIR).
TEST(RemovedTemporaryFolder, Plants)
{
    const char* folder = std::getenv("TMPDIR");
    ASSERT_NE(folder, nullptr);
    std::filesystem::remove_all(folder);
}

TEST(RemovedTemporaryFolder, StartsClean)
{
    ADD_FAILURE() << "the body ran without a home";
}
