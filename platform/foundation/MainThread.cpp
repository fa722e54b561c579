/*
 * Holds one process-wide switch, off at first, and ends the program with a message when verify
 * runs on a thread other than the main loop's.
 */
#include "platform/foundation/MainThread.h"

#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// Relaxed access is enough: the flag publishes no other data.
std::atomic<bool> enabled{false};
}

void MainThread::setChecksEnabled(bool on)
{
    enabled.store(on, std::memory_order_relaxed);
}

bool MainThread::checksEnabled()
{
    return enabled.load(std::memory_order_relaxed);
}

void MainThread::verify(const char* where)
{
    if (RunLoop::main().isMainThread())
        return;
    std::fprintf(stderr, "%s called off the main thread\n", where);
    std::fflush(stderr);
    std::abort();
}

} // namespace platform
