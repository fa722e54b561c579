// Shared entry of every test program: the main loop belongs to this thread and
// each program works in a fresh temporary app home; user-interface changes and
// client callbacks off the main thread stop the program.
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    platform::RunLoop::main().bindToCurrentThread();
    platform::MainThread::setChecksEnabled(true);
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    return RUN_ALL_TESTS();
}
