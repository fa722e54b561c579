// A test program of the shared main (tests/TestMain.cpp) in a sanitized build,
// for the check's own tests (check-fixture): its one case passes and leaks, so
// the leak check must fail the program; it must do so at the end of main,
// before any static destructor (the line this one prints must not appear).
#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct SaysWhenDestroyed {
    ~SaysWhenDestroyed() { std::fprintf(stderr, "the static destructors ran\n"); }
} saysWhenDestroyed;

int* volatile kept = nullptr;

} // namespace

TEST(LeakAtEndOfMain, PassesAndLeaks)
{
    kept = new int[4]{1, 2, 3, 4};
    kept = nullptr;
    SUCCEED();
}
