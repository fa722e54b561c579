#pragma once
// The main() of the benchmarks that drive views and stores: the run loop bound
// to the main thread first, as the program binds it.
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

inline int runBenchmarksOnTheMainLoop(int argc, char** argv)
{
    platform::RunLoop::main().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
