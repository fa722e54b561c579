#pragma once
// Runs one request through the HTTP client and waits on the main loop for its outcome.
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequestOperation.h"
#include "support/MainLoopWait.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct RequestOutcome {
    int successes = 0;
    int failures = 0;
    bool onMainThread = true;
    platform::Json value;
    platform::NetError error;
    platform::HttpRequestOperation::Ptr operation;
};

// `start` receives the two callbacks and starts the request.
inline std::shared_ptr<RequestOutcome> runRequest(
    const std::function<void(
        platform::HttpRequestOperation::Success, platform::HttpRequestOperation::Failure)>& start,
    double timeoutSeconds = 5)
{
    auto outcome = std::make_shared<RequestOutcome>();
    MainLoopWait wait(timeoutSeconds);
    auto done = wait.signal();
    start(
        [outcome, done](const platform::HttpRequestOperation::Ptr& operation, const platform::Json& value) {
            ++outcome->successes;
            outcome->onMainThread &= platform::RunLoop::main().isMainThread();
            outcome->value = value;
            outcome->operation = operation;
            done();
        },
        [outcome, done](
            const platform::HttpRequestOperation::Ptr& operation, const platform::NetError& error) {
            ++outcome->failures;
            outcome->onMainThread &= platform::RunLoop::main().isMainThread();
            outcome->error = error;
            outcome->operation = operation;
            done();
        });
    wait.wait();
    return outcome;
}

// Waits for `done` without turning the main loop, so replies stay queued for it
// (to cancel a request whose reply is already on its way to the main loop).
inline bool waitWithoutMainLoop(
    const std::function<bool()>& done, double timeoutSeconds = MainLoopWait::kTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Asleep between looks: a spinning wait takes the core the reply's thread needs.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string bytesOf(const platform::Json& binary)
{
    return binary.is_binary() ? std::string(binary.get_binary().begin(), binary.get_binary().end())
                              : std::string();
}

// A loopback port that refuses every connection while this object lives: it is
// bound, so no other server (of this or a parallel test process) can take it, but
// never listened on. A port freed by a destroyed server could be taken again.
class RefusingPort {
public:
    RefusingPort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }
    // "<scheme>://127.0.0.1:<port><path>"
    std::string url(const std::string& scheme, const std::string& path = "/") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};
