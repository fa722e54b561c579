// The stand-in service on loopback: terminal command round trips per second with
// 1, 8 and 64 concurrent clients (each with its own keep-alive connection); the
// same reads while 64 other clients sign in over and over (reads per second and
// the 99th percentile of a read's latency); the service's resident memory
// after 10,000 stored messages of a class (a teacher and three parents); and its peak resident size under the memory
// floods of a hostile client (MemoryUnderFloods); and the chat hub's cost of one
// message to a recipient with 30,000 rows and of a chat sign-in with 30,000
// messages waiting, the hub in this process. It runs the real service
// program (next to this one in the build) on a fresh data folder, and ends it
// however this program ends (an abort included: the service would hold the
// output open).
#include "BenchSizes.h"
#include "core/QLNEncrypt.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/WallClock.h"
#include "server/ChatHub.h"
#include "server/ServiceContext.h"

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace hs;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

extern char** environ;

namespace {

struct Service {
    pid_t pid = -1;
    int port = 0;
    int filesPort = 0;
    std::string data;
};

Service& service()
{
    static Service s;
    return s;
}

std::string selfFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    std::string p(path);
    return p.substr(0, p.rfind('/'));
}

void stopService()
{
    if (service().pid > 0) {
        kill(service().pid, SIGTERM);
        waitpid(service().pid, nullptr, 0);
        service().pid = -1;
    }
}

bool startService()
{
    Service& s = service();
    s.data = platform::AppPaths::makeTemporaryHome() + "/service";
    // HS_SERVICE_PROGRAM runs another build of the service (an earlier one, to compare).
    const char* given = std::getenv("HS_SERVICE_PROGRAM");
    const std::string program
        = given && *given ? std::string(given) : selfFolder() + "/../tools/service/homeschool-service";
    const std::string entries = s.data + "-client.conf";
    // No write rate: the memory figure stores 10,000 messages of a class's four users at once.
    const char* argv[] = {program.c_str(), "--data", s.data.c_str(), "--entries-out", entries.c_str(),
        "--quiet", "--writes-per-second", "0", nullptr};
    int out[2];
    if (pipe(out) != 0)
        return false;
    const pid_t parent = getpid();
    s.pid = fork();
    if (s.pid < 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return false;
    }
    if (s.pid == 0) {
        // The service ends with this program, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execve(program.c_str(), const_cast<char**>(argv), environ);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n;
         text.find("ready ") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    const size_t at = text.find("kTerminalBaseURL=http://127.0.0.1:");
    if (at == std::string::npos) {
        std::fprintf(stderr, "%s did not start: %s\n", program.c_str(), text.c_str());
        stopService();
        return false;
    }
    s.port = std::atoi(text.c_str() + at + std::strlen("kTerminalBaseURL=http://127.0.0.1:"));
    const size_t files = text.find("kNewsBaseURL=http://127.0.0.1:");
    if (files != std::string::npos)
        s.filesPort = std::atoi(text.c_str() + files + std::strlen("kNewsBaseURL=http://127.0.0.1:"));
    return true;
}

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The service's peak resident size (VmHWM); resetPeak() starts a new peak at the present size.
long peakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

void resetPeak(pid_t pid)
{
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

// A chat socket of the hub in this process: counts the frames it is given, and
// tells their senders they were read when drain() runs (never within send(),
// as the front does).
class CountingPeer : public service::WebSocketPeer {
public:
    void send(std::string) override { ++frames; }
    void send(std::string, std::function<void(bool)> written) override
    {
        std::lock_guard lock(mutex_);
        ++frames;
        waiting_.push_back(std::move(written));
    }
    void close() override { }
    void markSignedIn(const std::string&) override { }
    void drain()
    {
        std::vector<std::function<void(bool)>> waiting;
        {
            std::lock_guard lock(mutex_);
            waiting.swap(waiting_);
        }
        for (auto& written : waiting)
            written(true);
    }
    std::atomic<long> frames{0};

private:
    std::mutex mutex_;
    std::vector<std::function<void(bool)>> waiting_;
};

// Opens the chat bench's store in `folder` (the quota without its rate), with
// `messages` rows for the first parent (a hundredth at the smallest sizes), all
// of the parent's received (`delivered`) or waiting.
bool openChatBenchStore(service::ServiceContext& context, const std::string& folder, long long messages,
    bool delivered, benchmark::State& state)
{
    context.quiet = true;
    std::string error;
    if (!context.store.open(folder, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    context.quota.setStore(&context.store);
    context.quota.setWritesPerSecond(0);
    const bool stored = context.store.transaction([&] {
        bool ok = context.store.execute("INSERT INTO chat_frames(frame) VALUES('{\"type\":\"message\"}')");
        const long long frame = context.store.lastInsertRowId();
        const long long rows = benchSized(messages);
        for (long long i = 0; ok && i < rows; ++i)
            ok = context.store.execute(
                "INSERT INTO chat_messages(recipient_id, frame, frame_id, delivered) VALUES(3001, '', ?, ?)",
                {frame, delivered ? 1 : 0});
        // Received, the seed's waiting messages before them were too: a user's devices read in order.
        return ok
            && (!delivered
                || context.store.execute("UPDATE chat_messages SET delivered = 1 WHERE recipient_id = 3001"));
    });
    if (!stored)
        state.SkipWithError("could not store the chat rows");
    return stored;
}

// One chat message from the teacher to a parent whose socket is logged in and
// who has 30,000 received messages in the store: the message is stored, queued
// for the parent's device, sent on its socket and recorded as received. The chat
// hub runs in this process on a store of its own (a fresh data folder).
void ChatMessageToARecipientWithManyRows(benchmark::State& state)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/chat-bench";
    service::ServiceContext context;
    if (!openChatBenchStore(context, folder, state.range(0), true, state))
        return;
    service::ChatHub hub(context);
    auto teacher = std::make_shared<CountingPeer>();
    auto parent = std::make_shared<CountingPeer>();
    hub.received(teacher,
        nlohmann::json{{"action", "login"}, {"token", context.store.issueToken("chat", 2001)}}.dump());
    hub.received(
        parent, nlohmann::json{{"action", "login"}, {"token", context.store.issueToken("chat", 3001)}}.dump());
    parent->drain(); // nothing waits: the parent received everything
    const std::string message = nlohmann::json{{"action", "send"}, {"content", "明天早上八点到校"},
        {"content_type", "txt"}, {"to", {{"type", "person"}, {"id", "3001"}}}}
                                    .dump();
    const long before = parent->frames;
    for (auto _ : state) {
        hub.received(teacher, message);
        parent->drain();
    }
    if (parent->frames - before != state.iterations())
        state.SkipWithError("a message did not reach the parent's socket once");
    state.SetItemsProcessed(state.iterations());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(ChatMessageToARecipientWithManyRows)->Arg(30000)->Iterations(benchSized(500))->UseRealTime();

// One chat sign-in of a parent with 30,000 messages waiting (received by no
// device yet): the new device is made, its socket logs in and reads its first
// page. Its counter "rows" is the rows the store wrote for it, which a backlog
// should not multiply.
void ChatSignInAtABacklog(benchmark::State& state)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/chat-sign-in-bench";
    service::ServiceContext context;
    if (!openChatBenchStore(context, folder, state.range(0), false, state))
        return;
    service::ChatHub hub(context);
    service::ServiceRequest signIn;
    signIn.method = "POST";
    signIn.path = "/api/login";
    signIn.fields = {{"userid", "3001"}, {"token", context.store.issueToken("terminal", 3001)}};
    const auto rowsWritten
        = [&] { return service::number(*context.store.queryOne("SELECT total_changes()"), 0); };
    long long rows = 0;
    for (auto _ : state) {
        const long long before = rowsWritten();
        const auto reply = nlohmann::json::parse(hub.handle(signIn).body, nullptr, false);
        auto phone = std::make_shared<CountingPeer>();
        hub.received(phone, nlohmann::json{{"action", "login"}, {"token", reply.value("token", "")}}.dump());
        rows += rowsWritten() - before;
        if (phone->frames < 2)
            state.SkipWithError("the device's first page did not go out");
        hub.closed(phone);
    }
    state.counters["rows"]
        = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(ChatSignInAtABacklog)->Arg(30000)->Iterations(benchSized(50))->UseRealTime();

// One client: a keep-alive connection posting terminal commands.
class Client {
public:
    Client() : socket_(context_)
    {
        socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service().port)});
    }

    // `draw` numbers the envelope: the service refuses a replayed one, and clients
    // sharing a token within one second must not draw the same number by chance.
    nlohmann::json command(const std::string& type, platform::FormFields fields, const std::string& token)
    {
        auto form = ServiceEnvelope::terminalFields(type, std::move(fields), token);
        if (form)
            (*form)["extend"] = *QLNEncrypt::extendDES(token, platform::WallClock::now(), nextDraw());
        http::request<http::string_body> request{http::verb::post, "/rariro/terminal/terminal.do", 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = platform::URLEncoding::formBody(*form);
        request.prepare_payload();
        http::write(socket_, request);
        http::response<http::string_body> response;
        http::read(socket_, buffer_, response);
        return nlohmann::json::parse(response.body(), nullptr, false);
    }

    std::string signIn(const std::string& login)
    {
        return command("login2", {{"username", login}, {"password", QLNEncrypt::QLNmd5("123456")}}, "")
            .value("access_token", "");
    }

private:
    static std::uint32_t nextDraw()
    {
        static std::atomic<std::uint32_t> draws{1};
        return draws++ % 999998 + 1;
    }

    asio::io_context context_;
    asio::ip::tcp::socket socket_;
    beast::flat_buffer buffer_;
};

void TerminalRoundTrips(benchmark::State& state)
{
    Client client;
    const std::string token = client.signIn(state.thread_index() % 2 ? "parent01" : "teacher01");
    for (int i = 0; i < benchSized(20); ++i) // warm-up, untimed
        client.command("getnoticenum", {{"v", "1.0"}}, token);
    for (auto _ : state) {
        auto reply = client.command("getnoticenum", {{"v", "1.0"}}, token);
        if (reply.value("result", 0) != 1) {
            state.SkipWithError("refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TerminalRoundTrips)->Iterations(benchSized(2000))->Threads(1)->UseRealTime();
BENCHMARK(TerminalRoundTrips)->Iterations(benchSized(500))->Threads(8)->UseRealTime();
BENCHMARK(TerminalRoundTrips)->Iterations(benchSized(100))->Threads(64)->UseRealTime();

// 64 clients signing in over and over (each sign-in hashes a password) until
// stopped, as teacher01 and parent01; a connection the service drops is made again.
class SignInStorm {
public:
    SignInStorm()
    {
        for (int i = 0; i < 64; ++i)
            threads_.emplace_back([this, i] {
                while (!stop_) {
                    try {
                        Client client;
                        while (!stop_)
                            if (client.signIn(i % 2 ? "parent01" : "teacher01").empty())
                                ++refused_;
                            else
                                ++signedIn_;
                    } catch (const std::exception&) {
                        ++refused_;
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                }
            });
    }
    ~SignInStorm()
    {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
    }
    long signedIn() const { return signedIn_; }
    long refused() const { return refused_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> signedIn_{0}, refused_{0};
    std::vector<std::thread> threads_;
};

// Reads (getnoticenum) by state.range(0) clients after 5 untimed ones each, while
// the storm of sign-ins runs: 320 reads in all (at least 5 a client; a hundredth
// of each at the smallest sizes, at least one), for at most
// 20 seconds; reads per second and the read latency's 50th and 99th percentiles
// in milliseconds. The readers read as accounts of their own, parent02 and
// parent03, signed in once: an owner keeps only its newest tokens, and the storm
// would push out the readers' tokens of its accounts (their reads refused).
void ReadsWhileSigningIn(benchmark::State& state)
{
    const int clients = static_cast<int>(state.range(0));
    const int reads = std::max(benchSized(5), benchSized(320) / clients);
    const auto deadline = std::chrono::seconds(20);
    std::string tokens[2];
    try {
        Client client;
        tokens[0] = client.signIn("parent02");
        tokens[1] = client.signIn("parent03");
    } catch (const std::exception&) {
    }
    if (tokens[0].empty() || tokens[1].empty())
        state.SkipWithError("the readers could not sign in");
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> latencies;
        std::mutex mutex;
        std::atomic<long> failed{0};
        std::barrier ready(clients + 1);
        std::vector<std::thread> readers;
        for (int c = 0; c < clients; ++c)
            readers.emplace_back([&, c] {
                const std::string& token = tokens[c % 2];
                std::optional<Client> client;
                try {
                    client.emplace();
                    for (int i = 0; i < benchSized(5); ++i)
                        client->command("getnoticenum", {{"v", "1.0"}}, token);
                } catch (const std::exception&) {
                    ++failed;
                    ready.arrive_and_drop();
                    return;
                }
                ready.arrive_and_wait();
                std::vector<double> mine;
                const auto begun = std::chrono::steady_clock::now();
                try {
                    for (int i = 0; i < reads && std::chrono::steady_clock::now() - begun < deadline; ++i) {
                        const auto start = std::chrono::steady_clock::now();
                        auto reply = client->command("getnoticenum", {{"v", "1.0"}}, token);
                        mine.push_back(std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - start)
                                           .count());
                        failed += reply.value("result", 0) != 1;
                    }
                } catch (const std::exception&) {
                    ++failed;
                }
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        std::optional<SignInStorm> storm;
        storm.emplace();
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the storm is under way
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        ready.arrive_and_wait();
        for (auto& reader : readers)
            reader.join();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        const long signedIn = storm->signedIn(), refused = storm->refused();
        storm.reset();
        std::sort(latencies.begin(), latencies.end());
        auto percentile = [&](double p) {
            return latencies.empty()
                ? 0.0
                : latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))];
        };
        state.counters["reads_per_s"] = double(latencies.size()) / seconds;
        state.counters["p50_ms"] = percentile(0.50);
        state.counters["p99_ms"] = percentile(0.99);
        state.counters["sign_ins"] = double(signedIn);
        state.counters["sign_ins_refused"] = double(refused);
        if (failed > 0) {
            // The figures of a run with refused reads would mislead; timing stays paused.
            state.SkipWithError("a read was refused");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(ReadsWhileSigningIn)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// False (with why on the error output) when a message was refused: a figure of
// fewer messages than it says would mislead. The messages are sent as a class
// sends them: the teacher's notices to a child's parent and each parent's
// letters to the teacher, in turn, so that no user comes near its own budget
// of requests kept against replays (ReplayGuard::kPerUser), which one user
// sending all of them meets (the round trips above count in it too).
bool MemoryAfterStoredMessages()
{
    struct Sender {
        const char* login;
        platform::FormFields fields;
        std::string token;
    };
    std::vector<Sender> senders = {
        {"teacher01", {{"msgtype", "2"}, {"sendid", "2001"}, {"recivid", "4001"}}, {}},
        {"parent01", {{"msgtype", "1"}, {"sendid", "3001"}, {"recivid", "2001"}}, {}},
        {"parent02", {{"msgtype", "1"}, {"sendid", "3002"}, {"recivid", "2001"}}, {}},
        {"parent03", {{"msgtype", "1"}, {"sendid", "3003"}, {"recivid", "2001"}}, {}},
    };
    Client client;
    for (Sender& sender : senders)
        sender.token = client.signIn(sender.login);
    const long before = residentKilobytes(service().pid);
    int stored = 0;
    std::string refusal;
    for (int i = 0; i < benchSized(10000); ++i) {
        Sender& sender = senders[static_cast<size_t>(i) % senders.size()];
        platform::FormFields fields = sender.fields;
        fields["messagecontent"] = "通知 " + std::to_string(i);
        auto reply = client.command("sendmsg", std::move(fields), sender.token);
        if (reply.is_object() && reply.value("result", 0) == 1)
            ++stored;
        else if (refusal.empty())
            refusal = std::string(sender.login) + ": " + reply.dump();
    }
    const long after = residentKilobytes(service().pid);
    std::printf("service memory: %ld KiB before, %ld KiB after %d stored messages\n", before, after, stored);
    if (stored != benchSized(10000)) {
        std::fprintf(stderr, "the service stored %d of %d messages; it answered %s\n", stored, benchSized(10000),
            refusal.c_str());
        return false;
    }
    return true;
}

// Peaks of the service's resident size under the floods a hostile client tried:
// eight unauthenticated 8 MB form bodies (of many small fields, of fields under
// the cap, then of one field),
// and 250 downloads of an 8 MB file that are never read. Each flood's connections
// stay open until its peak is read. The bodies come from eight addresses of the
// loopback network, one each: one address may hold only two of them at once
// (ServiceLimits::bufferedBodyBytesPerPeer), and the service closes the rest
// mid-write; the downloads, which hold no body, come from one.
bool MemoryUnderFloods()
{
    asio::io_context context;
    auto connect = [&](int port, int from) {
        auto socket = std::make_unique<asio::ip::tcp::socket>(context);
        socket->open(asio::ip::tcp::v4());
        socket->bind({asio::ip::make_address_v4(0x7f000000u + 2u + static_cast<unsigned>(from)), 0});
        socket->connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        return socket;
    };
    auto flood = [&](const char* what, int port, int count, int addresses, const std::string& request,
                     bool answered) {
        resetPeak(service().pid);
        const long start = peakKilobytes(service().pid);
        std::vector<std::unique_ptr<asio::ip::tcp::socket>> held;
        for (int i = 0; i < count; ++i) {
            held.push_back(connect(port, i % addresses));
            asio::write(*held.back(), asio::buffer(request));
        }
        if (answered)
            for (auto& socket : held) {
                beast::flat_buffer buffer;
                http::response<http::string_body> response;
                beast::error_code ignored;
                http::read(*socket, buffer, response, ignored);
            }
        else
            std::this_thread::sleep_for(std::chrono::seconds(2)); // the service fills the sockets it can
        std::printf(
            "service peak under %s: %ld KiB (from %ld KiB)\n", what, peakKilobytes(service().pid), start);
    };
    const size_t body = 8 * 1024 * 1024 - 64;
    auto form = [&](const std::string& text) {
        return "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nContent-Type: "
               "application/x-www-form-urlencoded\r\nContent-Length: "
            + std::to_string(text.size()) + "\r\n\r\n" + text;
    };
    std::string fields;
    while (fields.size() + 4 <= body)
        fields += "a=1&";
    flood("8 form bodies of 2 million fields", service().port, 8, 8, form(fields), true);
    // Under the field cap: 900 fields of 8 KiB each and no envelope.
    std::string capped;
    for (int i = 0; i < 900; ++i)
        capped += (capped.empty() ? "f" : "&f") + std::to_string(i) + "=" + std::string(8 * 1024, 'v');
    flood("8 form bodies of 900 fields of 8 KiB", service().port, 8, 8, form(capped), true);
    flood("8 form bodies of one 8 MB field", service().port, 8, 8,
        form("commandtype=login2&origin=x&extend=00&password=" + std::string(body - 48, 'p')), true);

    const std::string big = service().data + "/files/downloads/flood.bin";
    if (service().filesPort <= 0
        || !platform::FileSystem::writeAtomically(big, std::string(8 * 1024 * 1024, 'd'), 0644)) {
        std::fprintf(stderr, "no file host to flood with downloads\n");
        return false;
    }
    flood("250 unread 8 MB downloads", service().filesPort, 250, 1,
        "GET /files/downloads/flood.bin HTTP/1.1\r\nHost: x\r\n\r\n", false);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A listing of the benchmarks starts no service and measures nothing.
    const bool listing = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::string_view(argument).starts_with("--benchmark_list_tests");
    });
    benchmark::Initialize(&argc, argv);
    if (listing) {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }
    if (!startService())
        return 1;
    int status = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
        if (!MemoryAfterStoredMessages())
            status = 1;
        if (!MemoryUnderFloods())
            status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stopped: %s\n", e.what());
        status = 1;
    }
    stopService();
    benchmark::Shutdown();
    return status;
}
