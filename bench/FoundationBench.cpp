// Costs of the foundation helpers that run on every request or every cell.
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Utf16.h"

#include <benchmark/benchmark.h>

namespace {

void maskFormBody(benchmark::State& state)
{
    // The password comes after a 400-character value, so the input is long and still holds a
    // secret near its end.
    std::string body = "command=GetMsgList&clientcode=10001&extend=" + std::string(400, 'A')
        + "&category=1&month=201303&lastid=0&pagesize=20&password=secret&key=";
    // The body is built before the loop, so its cost is not timed; DoNotOptimize keeps the unused
    // result from being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Log::mask(body));
}
BENCHMARK(maskFormBody);

void cutMixedText(benchmark::State& state)
{
    // One round is 9 UTF-16 units (4 + 2 for the emoji + 3), 450 in all. Unit 140 is the fifth of
    // the sixteenth round, so a cut counted in units falls inside the emoji's surrogate pair.
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "家校通知😀abc";
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Utf16::cut(text, 140));
}
BENCHMARK(cutMixedText);

void formatDate(benchmark::State& state)
{
    // Stepping by 60 seconds changes the minute, and so the text, on each call.
    double t = 1362344767;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::DateFormat::format(t += 60, "yyyy-MM-dd HH:mm"));
}
BENCHMARK(formatDate);

void readReplyFields(benchmark::State& state)
{
    // Each field is stored as another type than it is read as, so the reads have to convert.
    platform::Json reply = {{"result", "1"}, {"count", 20}, {"desc", "ok"}, {"rate", "3.5"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::jsonInt(reply, "result"));
        benchmark::DoNotOptimize(platform::jsonText(reply, "count"));
        benchmark::DoNotOptimize(platform::jsonDouble(reply, "rate"));
    }
}
BENCHMARK(readReplyFields);

void propertyListRoundTrip(benchmark::State& state)
{
    platform::Json value = platform::Json::object();
    for (int i = 0; i < 100; ++i)
        value["key" + std::to_string(i)]
            = {{"name", "班级" + std::to_string(i)}, {"n", i}, {"on", i % 2 == 0}};
    for (auto _ : state) {
        // Declared inside the loop, so each parse starts from a fresh value.
        platform::Json back;
        platform::PropertyList::parse(platform::PropertyList::serialize(value), back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(propertyListRoundTrip);

} // namespace

BENCHMARK_MAIN();
