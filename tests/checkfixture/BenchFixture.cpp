// A Google Benchmark program for the check's own tests (check-fixture): two
// benchmarks of two instances each, the first of each passing. As
// HS_CHECK_FIXTURE_BENCH says, a later instance reports an error:
//   argument  the second argument of Sizes;
//   capture   the second capture of Shapes;
// anything else: every instance passes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

bool failing(const char* how)
{
    const char* asked = std::getenv("HS_CHECK_FIXTURE_BENCH");
    return asked != nullptr && std::string(asked) == how;
}

void Sizes(benchmark::State& state)
{
    if (state.range(0) > 1 && failing("argument")) {
        state.SkipWithError("the second argument fails, as asked");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) * 2);
}
BENCHMARK(Sizes)->Arg(1)->Arg(2);

void Shapes(benchmark::State& state, bool later)
{
    if (later && failing("capture")) {
        state.SkipWithError("the second capture fails, as asked");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(later);
}
BENCHMARK_CAPTURE(Shapes, plain, false);
BENCHMARK_CAPTURE(Shapes, hostile, true);

} // namespace

BENCHMARK_MAIN();
