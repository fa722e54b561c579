#pragma once
// A web-socket client (ws:// addresses). The connection runs on the shared
// web-socket I/O thread; its events (open, text message, failure, close) run on
// the main loop. Once the owner closes or drops the socket, no further event
// reaches it (after finish(), only messages do, until the connection is over).
// Messages are read one at a time: the next frame is read only once the
// owner's onMessage has returned for the one before (or the owner is gone), so
// a receiver that keeps a message keeps it before it returns. A Ping is
// answered with a Pong of its payload as the reading reaches it, so only once
// the program has handled every message before it (the chat service counts a
// message received by that); frames leave as they are written (no Nagle delay).
#include "platform/net/NetError.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class WebSocket {
public:
    enum class ReadyState { Connecting, Open, Closing, Closed };

    // The largest message read. Chat frames carry a message text (140 characters)
    // or the address of a picture or voice file, and at most a contact list of a
    // few thousand entries; 1 MiB holds that many times over, while the library's
    // default of 16 MiB would let a server make the client hold (and parse) far
    // more. A larger message closes the connection with 1009 ("message too big"),
    // reported through onClose like any close.
    static constexpr std::size_t kMaxMessageSize = 1024 * 1024;
    static constexpr int kMessageTooBig = 1009;

    explicit WebSocket(std::string url);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    std::function<void()> onOpen;
    std::function<void(const std::string& text)> onMessage;
    std::function<void(const NetError& error)> onFailure;
    // The peer closed the connection (code 1005 when it gave none).
    std::function<void(int code, const std::string& reason)> onClose;

    // Connects and shakes hands (main thread). Opening twice does nothing.
    void open();
    // Sends one text frame; frames sent before the socket opened wait for it.
    void send(const std::string& text);
    // Closes with a code (1000 = normal) and ends this socket's events; frames
    // still queued are not written.
    void close(int code = 1000, const std::string& reason = "");
    // Writes every frame queued by send() first, then closes (1000); `ended`
    // runs on the main loop once the connection is over (closed, failed, or
    // closed by a later close()). Until then onMessage still gets the messages
    // that arrive before the closing handshake begins (what comes after it the
    // protocol discards); no other event reaches the owner after this call.
    void finish(std::function<void()> ended);

    ReadyState readyState() const { return state_; }
    const std::string& url() const { return url_; }

private:
    struct Channel;
    struct Connection;
    std::string url_;
    ReadyState state_ = ReadyState::Closed;
    bool opened_ = false;
    bool finished_ = false;
    std::shared_ptr<Channel> channel_;
    std::shared_ptr<Connection> connection_;
};

} // namespace platform
