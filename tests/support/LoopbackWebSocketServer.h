#pragma once
// A web-socket server on 127.0.0.1 (an ephemeral port) for tests: it records the
// text frames clients send, answers them through an optional handler, sends
// programmed frames and closes connections on request. It runs on its own thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class LoopbackWebSocketServer {
public:
    // Called on the server thread for each received frame; a returned text is sent back.
    using Handler = std::function<std::optional<std::string>(const std::string& frame)>;

    LoopbackWebSocketServer();
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    int port() const;
    // "ws://127.0.0.1:<port>" + path
    std::string url(const std::string& path = "/") const;

    void setHandler(Handler handler);
    // Sends a text frame to every open connection.
    void send(const std::string& text);
    // Sends a ping of `payload` to every open connection, after the frames sent before it.
    void ping(const std::string& payload);
    // The payloads of the pongs received so far, in order.
    std::vector<std::string> pongs() const;
    // Closes every open connection with a code and reason.
    void closeAll(int code = 1000, const std::string& reason = "");
    // Drops every connection without a closing handshake (a lost network).
    void dropAll();

    std::vector<std::string> received() const;
    // Request targets of the handshakes so far.
    std::vector<std::string> handshakeTargets() const;
    int openConnections() const;
    // Connections that ended (closed by either side or dropped).
    int endedConnections() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace testsupport
