/*
 * Accepts web-socket clients on a loopback port and keeps what they send for a test to inspect.
 * Each accepted socket becomes a connection that reads the upgrade request, completes the
 * handshake, then loops reading frames while a queue feeds its writes. All socket work happens on
 * the listener's I/O thread: calls that act on connections are posted there, while recorded
 * results are copied out under a mutex. The constructor must start accepting before the thread
 * runs, and the destructor stops the thread before the shared state goes.
 */
#include "support/LoopbackWebSocketServer.h"

#include "support/LoopbackListener.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <mutex>

namespace testsupport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Pending operations keep their connection alive and each connection keeps this state alive, so
// the list below holds weak pointers to avoid an ownership cycle.
struct LoopbackWebSocketServer::Impl : std::enable_shared_from_this<LoopbackWebSocketServer::Impl> {
    struct Connection;

    LoopbackListener listener;
    int port = 0;

    // Guards the handler, the recorded lists and the two counts, which the I/O thread and the
    // test's threads share.
    mutable std::mutex mutex;
    Handler handler;
    std::vector<std::string> frames;
    std::vector<std::string> targets;
    std::vector<std::string> pongs;
    int openCount = 0;
    int endedCount = 0;
    std::vector<std::weak_ptr<Connection>> connections; // I/O thread only

    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(std::shared_ptr<Impl> server, tcp::socket socket)
            : server(std::move(server)), stream(std::move(socket))
        {
        }

        std::shared_ptr<Impl> server;
        websocket::stream<beast::tcp_stream> stream;
        // Serves the upgrade request first and the frames afterwards, so bytes read beyond the
        // request are not lost.
        beast::flat_buffer buffer;
        http::request<http::string_body> upgrade;
        struct Outgoing {
            bool ping = false;
            std::string text; // a ping's payload
        };
        // The front entry stays here until its write completes, because the write refers to its
        // text; appending to a deque leaves that reference valid.
        std::deque<Outgoing> outgoing;
        bool open = false;
        bool writing = false;
        bool ended = false;

        void start()
        {
            // The upgrade request is read separately from the accept so that its target can be
            // recorded, even if the handshake then fails.
            http::async_read(beast::get_lowest_layer(stream), buffer, upgrade,
                [self = shared_from_this()](beast::error_code code, std::size_t) {
                    if (code)
                        return self->end();
                    {
                        std::lock_guard lock(self->server->mutex);
                        self->server->targets.emplace_back(self->upgrade.target());
                    }
                    // Captures the server as a plain pointer: holding the connection itself would
                    // make its stream own it forever. The connection's own reference keeps the
                    // server alive.
                    self->stream.control_callback([server = self->server.get()](
                                                      websocket::frame_type kind, beast::string_view payload) {
                        if (kind != websocket::frame_type::pong)
                            return;
                        std::lock_guard lock(server->mutex);
                        server->pongs.emplace_back(payload);
                    });
                    self->stream.async_accept(self->upgrade, [self](beast::error_code code) {
                        if (code)
                            return self->end();
                        self->open = true;
                        self->stream.text(true);
                        {
                            std::lock_guard lock(self->server->mutex);
                            ++self->server->openCount;
                        }
                        self->read();
                        // Sends whatever was queued while the handshake was still under way.
                        self->flush();
                    });
                });
        }

        void read()
        {
            stream.async_read(buffer, [self = shared_from_this()](beast::error_code code, std::size_t) {
                if (code)
                    return self->end();
                std::string frame = beast::buffers_to_string(self->buffer.data());
                // Without this the next frame would be appended to the current one.
                self->buffer.consume(self->buffer.size());
                // The handler is copied under the lock but called outside it, so it may itself
                // call methods that take the mutex, such as received(), without deadlock.
                Handler handler;
                {
                    std::lock_guard lock(self->server->mutex);
                    self->server->frames.push_back(frame);
                    handler = self->server->handler;
                }
                if (handler)
                    if (auto answer = handler(frame))
                        self->send(std::move(*answer));
                self->read();
            });
        }

        void send(std::string text, bool ping = false)
        {
            outgoing.push_back({ping, std::move(text)});
            flush();
        }

        void flush()
        {
            // At most one queued write runs at a time, which the stream requires and which keeps
            // pings and texts in order. Each completion calls this again until the queue is empty.
            if (!open || writing || ended || outgoing.empty())
                return;
            writing = true;
            // The size has a default because a ping completes with an error code alone, while a
            // text write also passes a byte count.
            auto written = [self = shared_from_this()](beast::error_code code, std::size_t = 0) {
                self->writing = false;
                self->outgoing.pop_front();
                if (code)
                    return self->end();
                self->flush();
            };
            // A ping payload must fit in 125 bytes, the protocol's limit for control frames.
            if (outgoing.front().ping)
                stream.async_ping(websocket::ping_data(outgoing.front().text), written);
            else
                stream.async_write(asio::buffer(outgoing.front().text), written);
        }

        // Does nothing before the handshake is complete. The reason must fit in 123 bytes, since
        // the code takes two of a control frame's 125.
        void close(int code, const std::string& reason)
        {
            if (!open || ended)
                return;
            stream.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                [self = shared_from_this()](beast::error_code) { self->end(); });
        }

        // Several pending operations may fail together, so only the first call counts. When a
        // close finishes, for example, its handler and the waiting read both arrive here, yet
        // openCount goes from 1 to 0 and endedCount from 0 to 1 just once. A connection that never
        // finished its handshake raises endedCount without lowering openCount.
        void end()
        {
            if (ended)
                return;
            ended = true;
            beast::error_code ignored;
            // Closing the socket aborts the operations still pending, and their handlers then
            // release the connection.
            beast::get_lowest_layer(stream).socket().close(ignored);
            std::lock_guard lock(server->mutex);
            if (open)
                --server->openCount;
            ++server->endedCount;
        }
    };

    void accept()
    {
        listener.acceptor.async_accept(
            [self = shared_from_this()](beast::error_code code, tcp::socket socket) {
                // Returning without a new accept ends the loop and releases the reference this
                // handler holds on the server state.
                if (code || self->listener.stopped)
                    return;
                auto connection = std::make_shared<Connection>(self, std::move(socket));
                // Drops entries of connections already destroyed, so the list does not grow with
                // every client.
                std::erase_if(self->connections, [](const auto& weak) { return weak.expired(); });
                self->connections.push_back(connection);
                connection->start();
                self->accept();
            });
    }

    template<typename Action>
    void forEachConnection(Action action)
    {
        // Posted because the list and the streams belong to the I/O thread. The caller returns
        // before the action has run, so a test has to wait for its effect.
        asio::post(listener.context, [self = shared_from_this(), action] {
            for (const auto& weak : self->connections)
                if (auto connection = weak.lock())
                    action(*connection);
        });
    }
};

LoopbackWebSocketServer::LoopbackWebSocketServer() : impl_(std::make_shared<Impl>())
{
    impl_->port = impl_->listener.listen();
    // Gives the context work before its thread starts; otherwise run() would return at once.
    impl_->accept();
    impl_->listener.run();
}

LoopbackWebSocketServer::~LoopbackWebSocketServer()
{
    // A plain pointer is enough, as stop() returns only after the thread has ended. For the same
    // reason the server must not be destroyed from its own handler.
    impl_->listener.stop([impl = impl_.get()] {
        beast::error_code ignored;
        // Includes connections still in their handshake, whose pending reads would otherwise keep
        // the thread running.
        for (const auto& weak : impl->connections)
            if (auto connection = weak.lock())
                beast::get_lowest_layer(connection->stream).socket().close(ignored);
        impl->connections.clear();
    });
}

int LoopbackWebSocketServer::port() const
{
    // Needs no lock: the port is set before the thread starts and does not change afterwards.
    return impl_->port;
}

std::string LoopbackWebSocketServer::url(const std::string& path) const
{
    return "ws://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void LoopbackWebSocketServer::setHandler(Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

void LoopbackWebSocketServer::send(const std::string& text)
{
    // A connection still in its handshake queues the text and sends it once open.
    impl_->forEachConnection([text](Impl::Connection& connection) { connection.send(text); });
}

void LoopbackWebSocketServer::ping(const std::string& payload)
{
    impl_->forEachConnection([payload](Impl::Connection& connection) { connection.send(payload, true); });
}

std::vector<std::string> LoopbackWebSocketServer::pongs() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->pongs;
}

void LoopbackWebSocketServer::closeAll(int code, const std::string& reason)
{
    impl_->forEachConnection(
        [code, reason](Impl::Connection& connection) { connection.close(code, reason); });
}

void LoopbackWebSocketServer::dropAll()
{
    // Unlike closeAll(), this also ends connections whose handshake is not complete.
    impl_->forEachConnection([](Impl::Connection& connection) { connection.end(); });
}

std::vector<std::string> LoopbackWebSocketServer::received() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->frames;
}

std::vector<std::string> LoopbackWebSocketServer::handshakeTargets() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->targets;
}

int LoopbackWebSocketServer::openConnections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->openCount;
}

int LoopbackWebSocketServer::endedConnections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->endedCount;
}

} // namespace testsupport
