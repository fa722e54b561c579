/*
 * Counts callbacks in a shared atomic and runs the main loop until a condition holds. An arrival
 * raises the count and posts an empty task, so a loop waiting on it wakes. The counting, plain and
 * settling waits all end in the four-argument until, which turns a time-out into a failure text.
 */
#include "support/MainLoopWait.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkInFlight.h"

#include <atomic>

struct MainLoopWait::State {
    std::atomic<int> count{0};
};

MainLoopWait::MainLoopWait(double timeoutSeconds)
    : state_(std::make_shared<State>()), timeout_(timeoutSeconds)
{
}

void MainLoopWait::notify()
{
    // The count goes up before the post, so the loop, once woken, already finds the new arrival.
    ++state_->count;
    platform::RunLoop::main().post([] {}); // wakes the loop when called from another thread
}

std::function<void()> MainLoopWait::signal() const
{
    // The copied shared_ptr keeps the counter alive without this object, so a late callback still
    // has something to count in.
    return [state = state_] {
        ++state->count;
        platform::RunLoop::main().post([] {});
    };
}

testing::AssertionResult MainLoopWait::wait(int count)
{
    // Arrivals are never used up: after wait(1) succeeded, waiting for one more takes wait(2).
    return until(
        std::to_string(count) + (count == 1 ? " arrival" : " arrivals"),
        [&] { return state_->count.load() >= count; },
        [&] { return std::to_string(state_->count.load()) + " came"; }, timeout_);
}

int MainLoopWait::count() const
{
    return state_->count.load();
}

testing::AssertionResult MainLoopWait::until(const std::function<bool()>& done, double timeoutSeconds)
{
    return until("the awaited state", done, {}, timeoutSeconds);
}

testing::AssertionResult MainLoopWait::until(const std::string& awaited, const std::function<bool()>& done,
    const std::function<std::string()>& seen, double timeoutSeconds)
{
    if (platform::RunLoop::main().runUntil(done, timeoutSeconds))
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure()
        << "waited " << timeoutSeconds << " s, running the main loop, for " << awaited << "; it did not come";
    // Called only after the time-out, so it describes the state at failure; an empty function adds
    // nothing.
    if (seen)
        failure << "; saw: " << seen();
    return failure;
}

testing::AssertionResult MainLoopWait::untilSettled(double timeoutSeconds)
{
    auto& loop = platform::RunLoop::main();
    return until(
        "the work in flight to end and what it posted to run",
        [&] {
            // All three must hold at the same look, since ended work may have posted a task that
            // has not run yet.
            return platform::WorkInFlight::count() == 0 && platform::unfinishedBackgroundWork().empty()
                && !loop.hasPostedTasks();
        },
        [] {
            std::string text;
            for (const auto& work : platform::WorkInFlight::unfinished())
                text += work + "; ";
            for (const auto& work : platform::unfinishedBackgroundWork())
                text += work + "; ";
            return text.empty() ? std::string("tasks still posted") : text;
        },
        timeoutSeconds);
}
