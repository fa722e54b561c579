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

// What an instance builds before it measures (rows stored, messages, bytes of
// an argument): `full`, or at the smallest sizes no more than `smallest`, the
// least such figure of its family that still takes the same path through the
// code. Most of the check's benchmark stage was such building, which a single
// iteration does not shrink; instances whose figure is the same build one
// fixture between them.
template<class Count>
Count benchBuilt(Count full, Count smallest)
{
    return benchSmallestSizes() ? std::min(full, smallest) : full;
}

// Whether a figure's own untimed first round (a page laid out once before its
// measured rounds) runs: not at the smallest sizes, whose single round is not
// measured.
inline bool benchWarmsUp()
{
    return !benchSmallestSizes();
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
