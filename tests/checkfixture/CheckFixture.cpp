// A GoogleTest program for the check's own tests (check-fixture), a suite per
// way its cases end; after them the program ends as a test program of a
// sanitized build may, whatever its cases did, as HS_CHECK_FIXTURE_END says:
//   lose-leak-check  the leak checker fails in its own tracer (the text the
//                    checker prints, and its status,
//                    HS_CHECK_FIXTURE_CHECKER_STATUS);
//   checker-status   the checker's status, and no text;
//   leak             the leak checker finds a leak;
//   crash            a segmentation fault.
// With HS_CHECK_FIXTURE_LISTING_FAILS=<file>, the listing of its cases crashes
// while the file is missing (and makes it when it says "once").
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Ends the process by a segmentation fault, status 139 (not the sanitizer's
// report of one, which its handler would give).
[[noreturn]] void crash()
{
    std::fflush(nullptr);
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
    std::_Exit(139);
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A crash at start, as a listing may meet on a loaded machine.
void crashListingAsAsked()
{
    const std::string marker = environment("HS_CHECK_FIXTURE_LISTING_FAILS");
    if (marker.empty() || std::ifstream(marker).good())
        return;
    if (environment("HS_CHECK_FIXTURE_LISTING_FAILS_HOW") == "once")
        std::ofstream(marker) << "listed once\n";
    std::fprintf(stderr, "the listing crashes, as asked\n");
    crash();
}

} // namespace

TEST(Passing, Passes)
{
    SUCCEED();
}

TEST(Failing, Fails)
{
    ADD_FAILURE() << "the case the fixture fails";
}

// Ends the program with status 0 before GoogleTest's summary.
TEST(EndingEarly, EndsWithStatus0)
{
    std::fflush(nullptr);
    std::_Exit(0);
}

// Prints a summary of its own, as GoogleTest's, and ends the program with
// status 0 before the next case runs.
TEST(FakeSummary, PrintsPassedAndEnds)
{
    std::printf("[==========] 12 tests from 3 test suites ran. (5 ms total)\n[  PASSED  ] 12 tests.\n");
    std::fflush(nullptr);
    std::_Exit(0);
}

TEST(FakeSummary, NeverRuns)
{
    SUCCEED();
}

// Prints the leak checker's fault text as its own, and passes.
TEST(FakeCheckerFault, PrintsTheCheckersText)
{
    std::fprintf(stderr, "==%d==LeakSanitizer has encountered a fatal error.\n", static_cast<int>(getpid()));
}

TEST(Skipping, SkipsItself)
{
    GTEST_SKIP() << "what it needs is missing";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        crashListingAsAsked();
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests))
        return status; // ctest's listing of the suites
    std::fflush(nullptr);
    const int pid = static_cast<int>(getpid());
    const std::string end = environment("HS_CHECK_FIXTURE_END");
    const int checkerStatus = std::atoi(environment("HS_CHECK_FIXTURE_CHECKER_STATUS").c_str());
    if (end == "lose-leak-check") {
        std::fprintf(stderr,
            "Tracer caught signal 11: addr=0x0 pc=0x7f0000001000 sp=0x7f0000002000\n"
            "==%d==LeakSanitizer has encountered a fatal error.\n"
            "==%d==HINT: For debugging, try setting environment variable "
            "LSAN_OPTIONS=verbosity=1:log_threads=1\n"
            "==%d==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n",
            pid, pid, pid);
        std::_Exit(checkerStatus);
    }
    if (end == "checker-status")
        std::_Exit(checkerStatus);
    if (end == "crash")
        crash();
    if (end == "leak") {
        std::fprintf(stderr,
            "\n=================================================================\n"
            "==%d==ERROR: LeakSanitizer: detected memory leaks\n\n"
            "Direct leak of 16 byte(s) in 1 object(s) allocated from:\n"
            "    #0 0x7f0000003000 in operator new(unsigned long)\n\n"
            "SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s).\n",
            pid);
        std::_Exit(1);
    }
    return status;
}
