// A test program of the shared main (tests/TestMain.cpp), for the check's own
// tests (check-fixture): each suite's one case passes, and leaves behind what
// runs after it: a task on the main loop, a background worker whose reply comes
// later, a timer due later. What that raises after the last case must fail the
// program and its entry; what cannot be waited for fails it, named.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

bool leavesATaskAfterTheResult = false;

// Torn down after the shared main's own environment (the last added is torn
// down first): the task it leaves runs only after GoogleTest wrote its result.
class LeavesAFailingTaskAfterTheResult : public testing::Environment {
    void TearDown() override
    {
        if (leavesATaskAfterTheResult)
            platform::RunLoop::main().post([] { ADD_FAILURE() << "a reply after GoogleTest's result"; });
    }
};

testing::Environment* const afterTheResult
    = testing::AddGlobalTestEnvironment(new LeavesAFailingTaskAfterTheResult);

// A worker's task that ends `seconds` after the case, then posts its reply.
void replyFromAWorkerAfter(double seconds, std::function<void()> reply)
{
    platform::dispatchBackground([seconds, reply = std::move(reply)] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        platform::RunLoop::main().post(reply);
    });
}

} // namespace

// What passes after the case, whenever it comes, leaves the entry passed.
TEST(LateTask, RunsAfterTheCase)
{
    platform::RunLoop::main().post([] { SUCCEED(); });
    replyFromAWorkerAfter(0.2, [] { SUCCEED(); });
    platform::RunLoop::main().postAfter(0.2, [] { SUCCEED(); });
}

TEST(LateWorkerReply, FailsAfterTheCase)
{
    replyFromAWorkerAfter(0.2, [] { ADD_FAILURE() << "a worker's late reply"; });
}

TEST(LateTimer, FailsAfterTheCase)
{
    platform::RunLoop::main().postAfter(0.2, [] { ADD_FAILURE() << "a late timer's expectation"; });
}

// Due far past the bound: never waited for, and named.
TEST(TimerPastTheBound, LeftScheduled)
{
    platform::RunLoop::main().postAfter(3600, [] { });
}

// A worker whose task outlasts the bound.
TEST(WorkerPastTheBound, LeftRunning)
{
    platform::dispatchBackground([] { std::this_thread::sleep_for(std::chrono::hours(1)); });
}

TEST(LateExpect, FailsAfterTheCase)
{
    platform::RunLoop::main().post([] { ADD_FAILURE() << "a late reply's expectation"; });
}

TEST(LateEscape, ThrowsAfterTheCase)
{
    platform::RunLoop::main().post([] { throw std::runtime_error("a late reply that throws"); });
}

TEST(LateAfterTheResult, FailsAfterGoogleTestsEnd)
{
    leavesATaskAfterTheResult = true;
}
