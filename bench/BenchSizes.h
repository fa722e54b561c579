#pragma once
// HS_BENCH_SMALLEST (set by scripts/run-benches) runs every figure at its
// smallest size: the check runs each instance once to see it reach its end,
// and the full sizes would take minutes in a sanitized build.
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
