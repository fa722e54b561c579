// A test program of the shared main (tests/TestMain.cpp), for the check's own
// tests (check-fixture case-leftovers): in each suite the first case, Plants,
// passes and leaves the process other than the first case found it, one kind
// a suite: a working directory, an environment variable, a locale, the umask,
// a resource limit, a signal's handler, SIGCHLD ignored, a signal blocked, the main loop's clock,
// a thread, a child, a descriptor, a timer, posted work, an SQLite connection,
// an alarm. The second, StartsClean, passes when it starts as the first case
// did. The Plants case must fail, named; StartsClean must pass (its run comes
// second: the fixture runs them unshuffled). NothingLeft, the control, changes
// each and puts it back itself, and passes. RemovedTemporaryFolder removes
// the folder the homes are made in: the next case's home cannot be made, and
// that case fails before its body runs.
#include "core/SqliteDatabase.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <locale>
#include <string>
#include <thread>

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

void caughtSignal(int) { }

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
PLANT(ChangedUmask, ::umask(077))
// As a case that fills the descriptor table, and never gives the room back.
PLANT(LoweredLimit, rlimit limit{}; ::getrlimit(RLIMIT_NOFILE, &limit); limit.rlim_cur = 200;
      ::setrlimit(RLIMIT_NOFILE, &limit))
PLANT(CaughtSignal, std::signal(SIGUSR1, caughtSignal))
PLANT(IgnoredChildSignal, std::signal(SIGCHLD, SIG_IGN))
PLANT(BlockedSignal, sigset_t mask; sigemptyset(&mask); sigaddset(&mask, SIGTERM);
      ::pthread_sigmask(SIG_BLOCK, &mask, nullptr))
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
// A timer that fails a second after the case: its failure is the case's.
PLANT(TimerLeft, platform::RunLoop::main().postAfter(1, [] { ADD_FAILURE() << "a timer of the case"; }))
// A timer due past the bound: named, and dropped.
PLANT(TimerPastTheBound, platform::RunLoop::main().postAfter(3600, [] { ADD_FAILURE() << "never runs"; }))
PLANT(PostedWork, platform::RunLoop::main().post([] { ADD_FAILURE() << "posted work of the case"; }))
PLANT(DatabaseLeft, static auto* const database = new hs::SqliteDatabase(":memory:");
      ASSERT_TRUE(database->open()))
PLANT(AlarmLeft, ::alarm(3600))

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
