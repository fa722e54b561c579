#pragma once
// HS_BENCH_SMALLEST (set by scripts/run-benches) runs every figure at its
// smallest size: the check runs each instance once to see it reach its end,
// and the full sizes would take minutes in a sanitized build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

inline bool benchSmallestSizes()
{
    static const bool smallest = [] {
        const char* given = std::getenv("HS_BENCH_SMALLEST");
        return given && *given && std::string_view(given) != "0";
    }();
    return smallest;
}

// `full`, or a hundredth of it (at least 1) at the smallest sizes.
template<class Count>
Count benchSized(Count full)
{
    return benchSmallestSizes() ? std::max<Count>(1, full / 100) : full;
}

// A figure's own minimum time, warm-up and iteration count are what measure it;
// at the smallest sizes the check only needs each instance to reach its end
// once, and the sanitized build spent most of its benchmark stage in warm-ups
// and repeated iterations.
inline double benchMinTime(double seconds)
{
    return benchSmallestSizes() ? 1e-6 : seconds;
}

inline double benchWarmUp(double seconds)
{
    return benchSmallestSizes() ? 0.0 : seconds;
}

inline benchmark::IterationCount benchIterations(benchmark::IterationCount iterations)
{
    return benchSmallestSizes() ? 1 : iterations;
}
