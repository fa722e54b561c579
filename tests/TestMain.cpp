// Shared entry of every test program: the main loop belongs to this thread and
// each test works in a fresh temporary app home (the cases of a suite share a
// process); user-interface changes and client callbacks off the main thread
// stop the program; an exception escaping a main-loop task fails the running
// test; what the cases left running (a worker's reply, a timer, an HTTP
// transfer, a helper process's answer) runs before the result is written, and
// fails the program when it fails; a helper process that crashed, whenever it
// did, fails the program.
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheckSuppressions.h"
#include "platform/foundation/WorkInFlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1";
}
// Libraries not built with ThreadSanitizer (platform/foundation/ThreadCheckSuppressions.h).
extern "C" const char* __tsan_default_suppressions()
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

    void TearDown() override
    {
        auto& loop = platform::RunLoop::main();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoundSeconds);
        for (;;) {
            loop.runUntilIdle();
            const double left
                = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            const bool busy = loop.hasPostedTasks() || !platform::unfinishedBackgroundWork().empty()
                || platform::WorkInFlight::count() > 0;
            if (!busy && !timerFallsDueWithin(left))
                break; // nothing more can come in time
            if (left <= 0)
                break;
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
    testing::AddGlobalTestEnvironment(new SettleAfterTheCases);
    const int status = RUN_ALL_TESTS();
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
