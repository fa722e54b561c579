// A test program of the shared main (tests/TestMain.cpp), for the check's own
// tests (check-fixture): each suite's one case passes, and leaves on the main
// loop a task that runs after it, as a late reply would. What that task raises
// after the last case must fail the program and its entry.
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

} // namespace

TEST(LateTask, RunsAfterTheCase)
{
    platform::RunLoop::main().post([] { SUCCEED(); });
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
