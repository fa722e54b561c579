// Reply reading and command round trips.
//   TolerantRead vs PlainParse: the tolerant reader on a 1 MB message-list reply
//   against a plain JSON parse of the same bytes (the reader should stay within 1.2x).
//   TerminalRoundTrip vs BareCurlRoundTrip: a full terminal command (envelope,
//   cipher, form body, libcurl thread, reader, main loop) on loopback against a
//   bare libcurl loop posting the same body.
#include "core/ServerConfig.h"
#include "core/ServiceHttpClient.h"
#include "core/TolerantJSONRequestOperation.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "support/FakeCommandServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

using namespace hs;

using platform::Json;

namespace {

// Adds notices until their serialized sizes reach `targetBytes`, then wraps them as a successful
// reply. The size is checked before each notice, so the last one overshoots and the text is never
// shorter than asked; a target of 0 gives an empty list.
std::string messageListReply(size_t targetBytes)
{
    Json list = Json::array();
    size_t bytes = 0;
    for (int i = 0; bytes < targetBytes; ++i) {
        // The fields vary with `i` so that entries differ: for 5, the id is "100005", the type 1
        // and isRead "0".
        list.push_back(
            {{"id", std::to_string(100000 + i)}, {"title", "关于期末考试安排的通知 " + std::to_string(i)},
                {"content", "各位家长：本周五下午三点召开家长会，请准时参加。[微笑] 地址：教学楼三楼。"},
                {"sendName", "王老师"}, {"sendTime", "2014-06-12 15:30:00"}, {"type", i % 4},
                {"isRead", i % 2 == 0 ? "1" : "0"},
                {"attach", Json::array({"http://192.0.2.10/a/" + std::to_string(i) + ".jpg"})}});
        // The extra byte stands for the comma between entries; the wrapper's own bytes are not
        // counted.
        bytes += list.back().dump().size() + 1;
    }
    return Json{{"result", "1"}, {"desc", "成功"}, {"list", list}}.dump();
}

// Built on the first call and kept for the process's life, so both readers get identical bytes.
const std::string& reply()
{
    static const std::string text = messageListReply(1 << 20);
    return text;
}

void TolerantRead(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared inside the loop, so freeing the parsed tree is timed too, here as in
        // PlainParse.
        Json value;
        auto error = TolerantJSONRequestOperation::readJSON(reply(), "utf-8", value);
        benchmark::DoNotOptimize(value);
        if (error)
            state.SkipWithError(error->message.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply().size()));
}
BENCHMARK(TolerantRead)->Unit(benchmark::kMillisecond);

void PlainParse(benchmark::State& state)
{
    for (auto _ : state) {
        Json value = Json::parse(reply());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply().size()));
}
BENCHMARK(PlainParse)->Unit(benchmark::kMillisecond);

void TerminalRoundTrip(benchmark::State& state)
{
    testsupport::FakeServiceTerminal terminal;
    terminal.on("getnoticenum", Json{{"result", "1"}, {"count", "3"}});
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "application/json");
    for (auto _ : state) {
        // Both callbacks set this, so a failed command ends the wait as an answered one does, not
        // only at the limit of 10.
        bool done = false;
        client.postTerminalCommand(
            "getnoticenum", {{"classId", "12"}}, "bench-token",
            [&](const auto&, const Json&) { done = true; },
            [&](const auto&, const auto& error) {
                state.SkipWithError(error.message.c_str());
                done = true;
            });
        // Runs the main loop until the command ends, which keeps one command in flight at a time:
        // an iteration is one round trip.
        platform::RunLoop::main().runUntil([&] { return done; }, 10);
    }
}
BENCHMARK(TerminalRoundTrip)->Unit(benchmark::kMicrosecond);

void BareCurlRoundTrip(benchmark::State& state)
{
    testsupport::FakeServiceTerminal terminal;
    terminal.on("getnoticenum", Json{{"result", "1"}, {"count", "3"}});
    const std::string url = terminal.baseURL() + "/terminal.do";
    // One handle serves every iteration, which lets libcurl reuse its connection.
    CURL* easy = curl_easy_init();
    std::string sink;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // "*" matches every host, so a proxy set in the environment cannot come between.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs.
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) {
            static_cast<std::string*>(user)->append(data, size * count);
            // Any count other than the bytes handed over would make libcurl abort the transfer.
            return size * count;
        });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    for (auto _ : state) {
        // The same envelope, built fresh each time as the client does.
        const auto fields
            = ServiceEnvelope::terminalFields("getnoticenum", {{"classId", "12"}}, "bench-token");
        const std::string body = platform::URLEncoding::formBody(*fields);
        // Set before the body: libcurl copies this many bytes at COPYPOSTFIELDS. The option is
        // read as a long, hence the cast.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        // Copied by libcurl, since `body` dies with the iteration.
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        // The write callback appends, so without this replies would pile up across iterations.
        sink.clear();
        if (curl_easy_perform(easy) != CURLE_OK)
            state.SkipWithError("curl failed");
        benchmark::DoNotOptimize(sink);
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BareCurlRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks, as TerminalRoundTrip waits by running this loop on the main
    // thread.
    platform::RunLoop::main().bindToCurrentThread();
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    // Request logs would dominate the round trips.
    std::string discarded;
    platform::Log::setCapture(&discarded);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
