#include "platform/net/WebSocket.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkInFlight.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <thread>
#include <utility>

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The one I/O thread of every web socket of the process.
class SocketThread {
public:
    // Never destroyed: a socket owned by a singleton may still close while the process exits.
    static SocketThread& shared()
    {
        // Its I/O loop's descriptors (epoll, eventfd, timer) are its own for good.
        static SocketThread* thread = [] {
            SocketThread* made = nullptr;
            LongLived::keepDescriptorsOpenedDuring([&] {
                made = new SocketThread;
                made->started_.wait(false);
            });
            return made;
        }();
        return *thread;
    }
    asio::io_context& context() { return context_; }
    ~SocketThread()
    {
        work_.reset();
        context_.stop();
        thread_.join();
    }

private:
    SocketThread()
        : work_(asio::make_work_guard(context_)), thread_([this] {
              LongLived::nameLongLivedThread("hs-websocket");
              // The loop's reactor (its epoll, eventfd and timer) comes with its
              // first I/O object: made here, among the descriptors kept.
              asio::steady_timer{context_};
              // Asio resolves names on a thread of its own, started from this one
              // at the first resolve and kept for good: started here, so that it
              // is known by its id from the start.
              LongLived::keepThreadsItStartsDuring([this] {
                  auto primer = std::make_shared<tcp::resolver>(context_);
                  primer->async_resolve("127.0.0.1", "0", tcp::resolver::numeric_host | tcp::resolver::numeric_service,
                      [primer](beast::error_code, const tcp::resolver::results_type&) { });
              });
              started_ = true;
              started_.notify_all();
              context_.run();
          })
    {
    }
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::atomic<bool> started_{false};
    std::thread thread_;
};

struct Address {
    std::string host, port, target;
    bool valid = false;
};

Address parseAddress(const std::string& url)
{
    Address address;
    const std::string scheme = "ws://";
    if (url.rfind(scheme, 0) != 0)
        return address;
    const std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find_first_of("/?");
    const std::string authority = rest.substr(0, slash);
    address.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!address.target.empty() && address.target.front() == '?')
        address.target = "/" + address.target;
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
    } else {
        address.host = authority;
        address.port = "80";
    }
    if (address.host.size() > 2 && address.host.front() == '[')
        address.host = address.host.substr(1, address.host.size() - 2);
    address.valid = !address.host.empty() && !address.port.empty();
    return address;
}

NetError socketError(const beast::error_code& code, long fallback)
{
    NetError error;
    if (code == asio::error::connection_refused)
        error.code = NetError::CannotConnectToHost;
    else if (code == asio::error::host_not_found || code == asio::error::host_not_found_try_again)
        error.code = NetError::CannotFindHost;
    else if (code == beast::error::timeout)
        error.code = NetError::TimedOut;
    else
        error.code = fallback;
    error.message = code.message();
    return error;
}

} // namespace

// The main-thread side: events reach the owner only while it is alive. Once
// it finishes the socket only messages do: what the peer sent before the
// closing handshake is still meant for the owner, while the connection's own
// end is told through finish's callback.
struct WebSocket::Channel {
    WebSocket* owner = nullptr;
    bool alive = true;
    bool finishing = false;

    bool reaches(bool message) const { return alive && owner && (message || !finishing); }
};

// The I/O-thread side.
struct WebSocket::Connection : std::enable_shared_from_this<WebSocket::Connection> {
    Connection(std::shared_ptr<Channel> channel, Address address)
        : channel(std::move(channel)),
          address(std::move(address)),
          resolver(SocketThread::shared().context()),
          stream(SocketThread::shared().context())
    {
    }

    std::shared_ptr<Channel> channel;
    Address address;
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> stream;
    beast::flat_buffer buffer;
    std::deque<std::string> outgoing;
    bool isOpen = false;
    bool writing = false;
    bool closing = false;
    bool finishing = false; // close once what is queued has been written
    std::function<void()> ended; // runs on the main loop once the connection is over
    // An open socket is work in flight: a message may still come and be posted
    // to its owner, however long after the one who opened it stopped waiting.
    // It is over once the connection's last event has been posted.
    std::shared_ptr<void> inFlight = WorkInFlight::token(WorkInFlight::kOpenConnection);

    // Tells the one who finished the socket that it is over (once).
    void end()
    {
        if (auto done = std::exchange(ended, {}))
            RunLoop::main().post(std::move(done));
    }

    template<typename Event>
    void emit(Event event, bool message = false)
    {
        RunLoop::main().post([channel = channel, event = std::move(event), message] {
            if (channel->reaches(message))
                event(*channel->owner);
        });
    }

    void fail(const beast::error_code& code, long fallback)
    {
        end();
        // The peer is gone or unreadable: its socket closes now, not when the
        // owner lets go (it would linger half closed until then).
        resolver.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(stream).socket().close(ignored);
        if (closing)
            return over();
        closing = true;
        emit([error = socketError(code, fallback)](WebSocket& socket) {
            socket.state_ = ReadyState::Closed;
            if (socket.onFailure)
                socket.onFailure(error);
        });
        over();
    }

    // The connection is over and its last event posted.
    void over() { inFlight.reset(); }

    void start()
    {
        auto self = shared_from_this();
        resolver.async_resolve(
            address.host, address.port, [self](beast::error_code code, tcp::resolver::results_type results) {
                if (code)
                    return self->fail(code, NetError::CannotFindHost);
                if (self->closing)
                    return;
                beast::get_lowest_layer(self->stream).expires_after(std::chrono::seconds(30));
                beast::get_lowest_layer(self->stream)
                    .async_connect(results, [self](beast::error_code code, const tcp::endpoint&) {
                        if (code)
                            return self->fail(code, NetError::CannotConnectToHost);
                        if (self->closing)
                            return;
                        beast::get_lowest_layer(self->stream).expires_never();
                        // Chat frames and the Pongs that tell the service what was read are
                        // small: each leaves as it is written, never held back for the
                        // acknowledgement of the one before (which a cut would lose).
                        beast::error_code ignored;
                        beast::get_lowest_layer(self->stream).socket().set_option(tcp::no_delay(true), ignored);
                        self->stream.set_option(
                            websocket::stream_base::timeout::suggested(beast::role_type::client));
                        self->stream.read_message_max(kMaxMessageSize);
                        self->stream.async_handshake(self->address.host + ":" + self->address.port,
                            self->address.target, [self](beast::error_code code) { self->handshaken(code); });
                    });
            });
    }

    void handshaken(const beast::error_code& code)
    {
        if (code)
            return fail(code, NetError::BadServerResponse);
        if (closing)
            return;
        isOpen = true;
        stream.text(true);
        emit([](WebSocket& socket) {
            socket.state_ = ReadyState::Open;
            if (socket.onOpen)
                socket.onOpen();
        });
        read();
        flush();
    }

    void closed(int code, std::string reason)
    {
        end();
        if (closing)
            return over();
        closing = true;
        emit([code, reason = std::move(reason)](WebSocket& socket) {
            socket.state_ = ReadyState::Closed;
            if (socket.onClose)
                socket.onClose(code, reason);
        });
        over();
    }

    void read()
    {
        auto self = shared_from_this();
        stream.async_read(buffer, [self](beast::error_code code, std::size_t) {
            if (code == websocket::error::closed) {
                const auto& reason = self->stream.reason();
                return self->closed(
                    reason.code == websocket::close_code::none ? 1005 : static_cast<int>(reason.code),
                    std::string(reason.reason.c_str()));
            }
            // The library has sent the close frame itself.
            if (code == websocket::error::message_too_big)
                return self->closed(kMessageTooBig, "message too big");
            if (code)
                return self->fail(code, NetError::NetworkConnectionLost);
            std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->deliver(std::move(text));
        });
    }

    // Hands a message to the owner and reads on only once its onMessage has
    // returned. The Ping a peer writes after a frame is read (and answered) by
    // the next read: read at once, it would tell the peer that the program has
    // the message while it still waits on the main loop, where a kill loses it.
    // A message whose task never runs (the program ends first) leaves the
    // socket unread: the peer finds it not answered for.
    void deliver(std::string text)
    {
        RunLoop::main().post([channel = channel, connection = weak_from_this(), text = std::move(text)] {
            if (channel->reaches(true) && channel->owner->onMessage)
                channel->owner->onMessage(text);
            if (auto self = connection.lock())
                asio::post(SocketThread::shared().context(), [self] { self->readOn(); });
        });
    }

    void readOn()
    {
        if (!closing)
            read();
    }

    void enqueue(std::string text)
    {
        outgoing.push_back(std::move(text));
        flush();
    }

    void flush()
    {
        if (finishing && isOpen && !writing && !closing && outgoing.empty())
            return shutdown(1000, "");
        if (!isOpen || writing || closing || outgoing.empty())
            return;
        writing = true;
        auto self = shared_from_this();
        stream.async_write(asio::buffer(outgoing.front()), [self](beast::error_code code, std::size_t) {
            self->writing = false;
            self->outgoing.pop_front();
            if (code)
                return self->fail(code, NetError::NetworkConnectionLost);
            self->flush();
        });
    }

    void shutdown(int code, std::string reason)
    {
        const bool wasClosing = closing;
        closing = true;
        resolver.cancel();
        if (isOpen && !wasClosing) {
            auto self = shared_from_this();
            websocket::close_reason closeReason(static_cast<websocket::close_code>(code), reason);
            stream.async_close(closeReason, [self](beast::error_code) {
                beast::get_lowest_layer(self->stream).close();
                self->end();
                self->over();
            });
        } else {
            beast::get_lowest_layer(stream).close();
            end();
            over();
        }
    }

    // Ends the connection at once, written or not.
    void abort()
    {
        closing = true;
        resolver.cancel();
        beast::get_lowest_layer(stream).close();
        end();
        over();
    }

    void finish(std::function<void()> done)
    {
        ended = std::move(done);
        if (!isOpen || closing)
            return shutdown(1000, "");
        finishing = true;
        flush();
    }
};

WebSocket::WebSocket(std::string url) : url_(std::move(url)), channel_(std::make_shared<Channel>())
{
    channel_->owner = this;
}

WebSocket::~WebSocket()
{
    close();
}

void WebSocket::open()
{
    if (opened_)
        return;
    opened_ = true;
    state_ = ReadyState::Connecting;
    const Address address = parseAddress(url_);
    Log::line("WebSocket open " + url_);
    if (!address.valid) {
        // Reported like any other failure: on a later turn of the main loop.
        RunLoop::main().post([channel = channel_, url = url_] {
            if (!channel->reaches(false))
                return;
            channel->owner->state_ = ReadyState::Closed;
            if (channel->owner->onFailure)
                channel->owner->onFailure(
                    NetError{"NSURLErrorDomain", NetError::BadURL, "Unsupported URL: " + url});
        });
        return;
    }
    connection_ = std::make_shared<Connection>(channel_, address);
    asio::post(SocketThread::shared().context(), [connection = connection_] { connection->start(); });
}

void WebSocket::send(const std::string& text)
{
    if (!connection_)
        return;
    // Frames carry chat texts: the console keeps only their size.
    Log::line("WebSocket send <" + std::to_string(text.size()) + " bytes>");
    asio::post(
        SocketThread::shared().context(), [connection = connection_, text] { connection->enqueue(text); });
}

void WebSocket::finish(std::function<void()> ended)
{
    finished_ = true;
    channel_->finishing = true;
    state_ = ReadyState::Closed;
    if (!connection_) {
        RunLoop::main().post(std::move(ended));
        return;
    }
    // The closing handshake's end is an answer in flight until it is posted.
    asio::post(SocketThread::shared().context(),
        [connection = connection_, ended = std::move(ended), inFlight = WorkInFlight::token("web socket closing")]() mutable {
            connection->finish([ended = std::move(ended), inFlight] { ended(); });
        });
}

void WebSocket::close(int code, const std::string& reason)
{
    channel_->alive = false;
    if (state_ != ReadyState::Closed)
        state_ = ReadyState::Closed;
    if (connection_) {
        // After finish(): whatever is still being written is given up.
        if (finished_)
            asio::post(SocketThread::shared().context(), [connection = connection_] { connection->abort(); });
        else
            asio::post(SocketThread::shared().context(),
                [connection = connection_, code, reason] { connection->shutdown(code, reason); });
        connection_.reset();
    }
}

} // namespace platform
