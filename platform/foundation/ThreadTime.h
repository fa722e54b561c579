#pragma once
// The processor time the calling thread has spent. A backstop measured in it does not
// count a busy machine's other work against the thread's own.

#include <ctime>

namespace platform {

inline double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace platform
