// The stand-in service on loopback: terminal command round trips per second with
// 1, 8 and 64 concurrent clients (each with its own keep-alive connection), and
// the service's resident memory after 10,000 stored messages. It runs the real
// service program (next to this one in the build) on a fresh data folder.
#include "core/QLNEncrypt.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hs;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

extern char** environ;

namespace {

struct Service {
    pid_t pid = -1;
    int port = 0;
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

bool startService()
{
    Service& s = service();
    s.data = platform::AppPaths::makeTemporaryHome() + "/service";
    const std::string program = selfFolder() + "/../tools/service/homeschool-service";
    const std::string entries = s.data + "-client.conf";
    const char* argv[]
        = {program.c_str(), "--data", s.data.c_str(), "--entries-out", entries.c_str(), "--quiet", nullptr};
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&s.pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return false;
    }
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n;
         text.find("ready ") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    const size_t at = text.find("kTerminalBaseURL=http://127.0.0.1:");
    if (at == std::string::npos)
        return false;
    s.port = std::atoi(text.c_str() + at + std::strlen("kTerminalBaseURL=http://127.0.0.1:"));
    return true;
}

void stopService()
{
    if (service().pid > 0) {
        kill(service().pid, SIGTERM);
        waitpid(service().pid, nullptr, 0);
    }
}

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// One client: a keep-alive connection posting terminal commands.
class Client {
public:
    Client() : socket_(context_)
    {
        socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service().port)});
    }

    nlohmann::json command(const std::string& type, platform::FormFields fields, const std::string& token)
    {
        auto form = ServiceEnvelope::terminalFields(type, std::move(fields), token);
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
    asio::io_context context_;
    asio::ip::tcp::socket socket_;
    beast::flat_buffer buffer_;
};

void TerminalRoundTrips(benchmark::State& state)
{
    Client client;
    const std::string token = client.signIn(state.thread_index() % 2 ? "parent01" : "teacher01");
    for (int i = 0; i < 20; ++i) // warm-up, untimed
        client.command("getnoticenum", {{"v", "1.0"}}, token);
    for (auto _ : state) {
        auto reply = client.command("getnoticenum", {{"v", "1.0"}}, token);
        if (reply.value("result", 0) != 1)
            state.SkipWithError("refused");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TerminalRoundTrips)->Iterations(2000)->Threads(1)->UseRealTime();
BENCHMARK(TerminalRoundTrips)->Iterations(500)->Threads(8)->UseRealTime();
BENCHMARK(TerminalRoundTrips)->Iterations(100)->Threads(64)->UseRealTime();

void MemoryAfterStoredMessages()
{
    Client client;
    const std::string token = client.signIn("teacher01");
    const long before = residentKilobytes(service().pid);
    int stored = 0;
    for (int i = 0; i < 10000; ++i) {
        auto reply = client.command("sendmsg",
            {{"msgtype", "2"}, {"sendid", "2001"}, {"recivid", "4001"},
                {"messagecontent", "通知 " + std::to_string(i)}},
            token);
        stored += reply.value("result", 0) == 1;
    }
    const long after = residentKilobytes(service().pid);
    std::printf("service memory: %ld KiB before, %ld KiB after %d stored messages\n", before, after, stored);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!startService())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    MemoryAfterStoredMessages();
    stopService();
    benchmark::Shutdown();
    return 0;
}
