#include "support/MainLoopWait.h"

#include "platform/foundation/RunLoop.h"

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
    ++state_->count;
    platform::RunLoop::main().post([] {}); // wakes the loop when called from another thread
}

std::function<void()> MainLoopWait::signal() const
{
    return [state = state_] {
        ++state->count;
        platform::RunLoop::main().post([] {});
    };
}

bool MainLoopWait::wait(int count)
{
    return until([&] { return state_->count.load() >= count; }, timeout_);
}

int MainLoopWait::count() const
{
    return state_->count.load();
}

bool MainLoopWait::until(const std::function<bool()>& done, double timeoutSeconds)
{
    return platform::RunLoop::main().runUntil(done, timeoutSeconds);
}
