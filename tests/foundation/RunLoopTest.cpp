/*
 * Exercises the main run loop: timers, posted tasks, its clock and the ways a wait ends. The
 * fixture puts the one shared loop on a manual clock, so timers fall due as advance() moves it and
 * no test has to sleep for them; tests about real time switch back first. Tasks need no clock and
 * run when the loop is turned. Because the loop outlives each test, handlers and timers that refer
 * to a test's locals have to be gone before it returns.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/RunLoopWake.h"

#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::RunLoop;
using platform::RunLoopWake;
using platform::Timer;

namespace {

class RunLoopTest : public testing::Test {
protected:
    void SetUp() override { loop().useManualClock(true); }
    void TearDown() override
    {
        // Drop first, then switch: with real time back, a leftover timer could fall due and call a
        // lambda whose captured locals no longer exist.
        loop().discardPending();
        loop().useManualClock(false);
    }
    static RunLoop& loop() { return RunLoop::main(); }
};

} // namespace

TEST_F(RunLoopTest, ManualClockFiresTimersInOrderOfFireDate)
{
    std::vector<std::string> fired;
    double start = loop().now();
    std::vector<double> firedAt;
    // The name is copied into the inner lambda, which outlives this call; fired, firedAt and start
    // stay references to locals that last through the advances.
    auto note = [&](std::string name) {
        return [&, name] {
            fired.push_back(name);
            firedAt.push_back(loop().now() - start);
        };
    };
    loop().postAfter(3, note("c"));
    loop().postAfter(1, note("a"));
    loop().postAfter(2, note("b1"));
    loop().postAfter(2, note("b2")); // same date: scheduling order
    loop().postAfter(10, note("late"));

    loop().advance(0.5);
    EXPECT_TRUE(fired.empty());
    // 0.5 and 2.5 end exactly at 3, the date of "c": a timer due on the very date where the clock
    // stops still fires. Only "late", due at 10, remains.
    loop().advance(2.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b1", "b2", "c"}));
    std::vector<double> dates{1, 2, 2, 3}; // the clock stands at each fire date
    ASSERT_EQ(firedAt.size(), dates.size());
    for (size_t i = 0; i < dates.size(); ++i)
        EXPECT_NEAR(firedAt[i], dates[i], 1e-9);
    EXPECT_NEAR(loop().now() - start, 3, 1e-9);
    EXPECT_EQ(loop().timerCount(), 1u);
}

TEST_F(RunLoopTest, SteppedAdvanceReachesADateSetInOneGo)
{
    // Ten steps of 0.1 fall short of 1.0 by a rounding step for about half of the
    // clock's possible start times; each round restarts the clock elsewhere.
    for (int round = 0; round < 20; ++round) {
        loop().useManualClock(false);
        loop().useManualClock(true);
        bool fired = false;
        loop().postAfter(1.0, [&] { fired = true; });
        // 0.1 has no exact binary form, so ten additions of it and one addition of 1.0 can end on
        // different doubles.
        for (int step = 0; step < 10; ++step)
            loop().advance(0.1);
        ASSERT_TRUE(fired) << "round " << round;
        loop().discardPending();
    }
}

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerIntervalUntilInvalidated)
{
    int ticks = 0;
    // The action reads timer by reference, since the variable is assigned only after scheduled()
    // returns; the first tick comes later, inside advance().
    std::shared_ptr<Timer> timer = Timer::scheduled(1, true, [&] {
        if (++ticks == 5)
            timer->invalidate(); // invalidating from inside its own action
    });
    // Ticks come at 1, 2 and 3. The next advance goes on to 13.5, but the tick at 5 ends the
    // timer.
    loop().advance(3.5);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(timer->isValid());
    loop().advance(10);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop().timerCount(), 0u);
}

TEST_F(RunLoopTest, InvalidatingAnotherTimerDuringAFireStopsIt)
{
    bool secondFired = false;
    auto second = loop().postAfter(2, [&] { secondFired = true; });
    // Fires at 1 and cancels the timer due at 2 within the same advance, so the loop must look at
    // a timer's validity when its turn comes, not settle beforehand what will fire.
    loop().postAfter(1, [&] { second->invalidate(); });
    // A timer scheduled during a fire runs when its own date comes.
    int nested = 0;
    // The outer timer fires at 1.5 with the clock standing there, so the inner one falls due at
    // 2.5, still inside the same advance of 5.
    loop().postAfter(1.5, [&] { loop().postAfter(1, [&] { ++nested; }); });
    loop().advance(5);
    EXPECT_FALSE(secondFired);
    EXPECT_EQ(nested, 1);
}

TEST_F(RunLoopTest, TimerReleasesItsCapturesWhenDone)
{
    auto captured = std::make_shared<int>(1);
    std::weak_ptr<int> watch = captured;
    auto timer = Timer::scheduled(1, true, [captured] {});
    auto once = loop().postAfter(1, [captured] {});
    captured.reset();
    loop().advance(1);
    EXPECT_FALSE(watch.expired()); // the repeating timer still holds it
    // Both Timer objects are still held here, by timer and once, so the expiry shows that the
    // actions themselves are dropped: one after its single fire, the other on invalidation.
    timer->invalidate();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, ExplicitFireRunsNowAndEndsAOneShotTimer)
{
    int runs = 0;
    auto once = loop().postAfter(5, [&] { ++runs; });
    // fire() runs the action at once without the clock moving and uses the one-shot timer up, so
    // its date at 5 passes without a second run.
    once->fire();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(once->isValid());
    loop().advance(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(RunLoopTest, TasksPostedFromOtherThreadsArriveInOrder)
{
    std::vector<int> seen;
    MainLoopWait wait;
    std::thread worker([&] {
        // The number is copied because the worker's loop moves on before the task runs. The list
        // needs no lock: the worker only posts, and the loop's own thread does the writing.
        for (int i = 0; i < 100; ++i)
            loop().post([&seen, i] { seen.push_back(i); });
        // Posted last from the same thread, so its arrival means that the hundred tasks before it
        // have run.
        loop().post(wait.signal());
    });
    ASSERT_TRUE(wait.wait());
    worker.join();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST_F(RunLoopTest, MainThreadIdentity)
{
    EXPECT_TRUE(loop().isMainThread());
    // Starts as true, so a thread that never wrote its answer would fail the check.
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = loop().isMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

TEST_F(RunLoopTest, TaskPostedByATaskWaitsForTheNextTurn)
{
    int depth = 0;
    loop().post([&] {
        depth = 1;
        loop().post([&] { depth = 2; });
    });
    // A turn takes the tasks queued when it begins; one posted meanwhile stays queued, so depth
    // stops at 1. Otherwise a task that keeps posting itself would never let the turn end.
    EXPECT_TRUE(loop().runOnce());
    EXPECT_EQ(depth, 1);
    loop().runUntilIdle();
    EXPECT_EQ(depth, 2);
    EXPECT_FALSE(loop().runOnce());
}

TEST_F(RunLoopTest, RunReturnsAfterQuitFromAnotherThread)
{
    // The threads race, so quit() may come before run() has started. The request has to be kept
    // for that run, or run() would not return.
    std::thread worker([] { RunLoop::main().quit(); });
    loop().run();
    worker.join();
    SUCCEED();
}

TEST_F(RunLoopTest, RunUntilTimesOutWhenNothingComes)
{
    // The manual clock is still on and nothing moves it, so the limit of 0.05 has to be measured
    // in real time.
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.05));
}

TEST_F(RunLoopTest, RealClockFiresDueTimersWithoutAdvancing)
{
    loop().useManualClock(false);
    bool fired = false;
    loop().postAfter(0.01, [&] { fired = true; });
    EXPECT_TRUE(MainLoopWait::until([&] { return fired; }));
}

TEST_F(RunLoopTest, ClockNeverRunsBackwardWhenLeavingManualTime)
{
    double before = loop().now();
    loop().advance(1000);
    loop().useManualClock(false);
    // Manual time got a thousand seconds ahead; the clock has to carry that lead over into real
    // time instead of dropping back.
    EXPECT_GE(loop().now(), before + 1000);
}

TEST_F(RunLoopTest, RunUntilStopsAsSoonAsTheConditionHolds)
{
    bool ready = false;
    int later = 0;
    loop().post([&] { ready = true; });
    loop().post([&] { ++later; });
    // Both tasks are queued before the wait begins and only the first runs, so the condition is
    // looked at between tasks and not just at the end of a turn.
    EXPECT_TRUE(loop().runUntil([&] { return ready; }));
    EXPECT_EQ(later, 0); // still waiting for the next turn
    loop().runUntilIdle();
    EXPECT_EQ(later, 1);
}

// An escaping exception is reported with the place of the post or schedule, and
// the loop goes on with the next task.
TEST_F(RunLoopTest, AnEscapingExceptionIsReportedWithItsOriginAndTheLoopGoesOn)
{
    std::vector<std::string> reports;
    RunLoop::setEscapeHandler([&](const std::string& report) { reports.push_back(report); });
    int after = 0;
    // The expected place is the line right below, so the post must stay directly under this
    // constant; the same holds for timerLine and its timer.
    const int postLine = __LINE__ + 1;
    loop().post([] { throw std::runtime_error("posted fault"); });
    loop().post([&] { ++after; });
    const int timerLine = __LINE__ + 1;
    Timer::scheduled(1, false, [] { throw 7; });
    loop().advance(2);
    // Replaces the handler that writes into this test's local list, and makes an escape in a later
    // test a failure.
    RunLoop::setEscapeHandler([](const std::string& report) { ADD_FAILURE() << report; });

    EXPECT_EQ(after, 1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("RunLoopTest.cpp:" + std::to_string(postLine)), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("posted fault"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("RunLoopTest.cpp:" + std::to_string(timerLine)), std::string::npos) << reports[1];
    // A thrown int has no what(), so the report can only say that the type is unknown.
    EXPECT_NE(reports[1].find("unknown type"), std::string::npos) << reports[1];
}

// What a loop that sleeps on something else (a window's events) needs: how
// long it may sleep before a timer falls due, and a call when a task comes.
TEST_F(RunLoopTest, TellsALoopThatSleepsElsewhereWhenToWake)
{
    loop().useManualClock(false);
    EXPECT_TRUE(std::isinf(RunLoopWake::secondsUntilNextTimer()));
    auto timer = loop().postAfter(30, [] { });
    const double dueIn = RunLoopWake::secondsUntilNextTimer();
    EXPECT_GT(dueIn, 0);
    EXPECT_LE(dueIn, 30);
    loop().useManualClock(true); // manual time passes only when a test moves it
    // The timer is still scheduled; the infinite answer comes from the manual clock alone.
    EXPECT_TRUE(std::isinf(RunLoopWake::secondsUntilNextTimer()));
    timer->invalidate();

    std::vector<std::thread::id> wokenOn;
    std::mutex woken;
    // The handler is called on the posting thread, here the worker, so the list it fills is
    // guarded by a mutex.
    RunLoopWake::setHandler([&] {
        std::lock_guard lock(woken);
        wokenOn.push_back(std::this_thread::get_id());
    });
    std::thread::id poster;
    std::thread worker([&] {
        poster = std::this_thread::get_id();
        loop().post([] { });
    });
    worker.join();
    // An empty handler ends the calls. This must come before the lock below: the main thread holds
    // the mutex during its last post, and a handler still in place would lock it a second time on
    // the same thread.
    RunLoopWake::setHandler({});
    std::lock_guard lock(woken);
    const std::size_t calls = wokenOn.size();
    // Looks for the worker among the callers and does not fix how many calls there were.
    EXPECT_NE(std::find(wokenOn.begin(), wokenOn.end(), poster), wokenOn.end());
    loop().post([] { });
    EXPECT_EQ(wokenOn.size(), calls);
}
