// A GoogleTest program for the check's own tests (check-fixture), a suite per
// way its cases end; after them the program ends as a test program of a
// sanitized build may, whatever its cases did, as HS_CHECK_FIXTURE_END says:
//   lose-leak-check  the leak checker fails in its own tracer (the text the
//                    checker prints, and its failing status);
//   leak             the leak checker finds a leak.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests))
        return status; // ctest's listing of the suites
    std::fflush(nullptr);
    const int pid = static_cast<int>(getpid());
    const char* given = std::getenv("HS_CHECK_FIXTURE_END");
    const std::string end = given ? given : "";
    if (end == "lose-leak-check") {
        std::fprintf(stderr,
            "Tracer caught signal 11: addr=0x0 pc=0x7f0000001000 sp=0x7f0000002000\n"
            "==%d==LeakSanitizer has encountered a fatal error.\n"
            "==%d==HINT: For debugging, try setting environment variable "
            "LSAN_OPTIONS=verbosity=1:log_threads=1\n"
            "==%d==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n",
            pid, pid, pid);
        std::_Exit(1);
    }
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
