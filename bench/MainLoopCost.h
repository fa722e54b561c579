#pragma once
// What the main thread spent while a screen showed what it was opened with:
// its processor time in all and that of its longest turn (a turn of the main
// loop, or the opening, or a layout), and the program's peak memory.
#include "platform/foundation/ThreadTime.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

struct MainLoopCost {
    double total = 0;
    double longestTurn = 0;
    int turns = 0;

    // Runs `work` as one turn, counting the main thread's processor time.
    template<class F>
    void turn(const F& work)
    {
        const double before = platform::threadProcessorSeconds();
        work();
        const double took = platform::threadProcessorSeconds() - before;
        total += took;
        longestTurn = std::max(longestTurn, took);
        ++turns;
    }

    // The process's peak over its life: run one benchmark a process to read it as this input's.
    static double processPeakMegabytes()
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_maxrss) / 1024;
    }

    void count(benchmark::State& state) const
    {
        state.counters["main_cpu_ms"] = total * 1e3;
        state.counters["main_longest_turn_cpu_ms"] = longestTurn * 1e3;
        state.counters["main_peak_MB"] = processPeakMegabytes();
    }
};
