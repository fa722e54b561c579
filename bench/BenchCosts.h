#pragma once
// What a benchmark's work cost the process: its peak memory, and the main
// thread's processor time over turns of work, in all and the longest turn.
#include "platform/foundation/ThreadTime.h"

#include <sys/resource.h>

#include <algorithm>

// The process's resident memory at its most so far, in MB: run one benchmark a
// process (--benchmark_filter) to read it as that benchmark's own.
inline double benchPeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The processor time of this thread's turns of work.
struct BenchTurns {
    double total = 0;
    double longest = 0;

    template<typename Work>
    void run(const Work& work)
    {
        const double before = platform::threadProcessorSeconds();
        work();
        const double took = platform::threadProcessorSeconds() - before;
        total += took;
        longest = std::max(longest, took);
    }
};
