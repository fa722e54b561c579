#include "server/ServiceHttp.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace hs::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

std::string ServiceRequest::field(const std::string& name) const
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

ServiceReply ServiceReply::json(const platform::Json& value, int status)
{
    ServiceReply reply;
    reply.status = status;
    reply.body = value.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
    return reply;
}

ServiceReply ServiceReply::bytes(std::string body, std::string contentType, int status)
{
    ServiceReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

ServiceReply ServiceReply::notFound()
{
    return bytes("Not Found", "text/plain", 404);
}

namespace {

std::string headerParam(const std::string& header, const std::string& name)
{
    const std::string key = name + "=";
    size_t at = header.find(key);
    while (at != std::string::npos && at > 0 && header[at - 1] != ';' && header[at - 1] != ' ')
        at = header.find(key, at + 1);
    if (at == std::string::npos)
        return {};
    at += key.size();
    if (at < header.size() && header[at] == '"') {
        const size_t end = header.find('"', at + 1);
        return end == std::string::npos ? std::string() : header.substr(at + 1, end - at - 1);
    }
    const size_t end = header.find(';', at);
    return header.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i]))
            != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

ServiceRequest toRequest(const http::request<http::string_body>& message, bool& malformed)
{
    ServiceRequest request;
    request.method = std::string(message.method_string());
    const std::string target(message.target());
    const size_t question = target.find('?');
    request.path = platform::URLEncoding::unescape(target.substr(0, question), false);
    if (question != std::string::npos)
        request.query = platform::URLEncoding::parseQuery(std::string_view(target).substr(question + 1));
    for (const auto& [name, value] : request.query)
        request.fields[name] = value;
    request.contentType = std::string(message[http::field::content_type]);
    request.body = message.body();
    if (startsWithNoCase(request.contentType, "application/x-www-form-urlencoded")) {
        for (const auto& [name, value] : platform::URLEncoding::parseQuery(request.body))
            request.fields[name] = value;
    } else if (startsWithNoCase(request.contentType, "multipart/form-data")) {
        std::vector<UploadPart> parts;
        if (!parseMultipart(request.contentType, request.body, parts)) {
            malformed = true;
            return request;
        }
        for (auto& part : parts) {
            if (part.fileName.empty())
                request.fields[part.name] = part.content;
            else
                request.files.push_back(std::move(part));
        }
    }
    return request;
}

} // namespace

bool parseMultipart(const std::string& contentType, const std::string& body, std::vector<UploadPart>& parts)
{
    const std::string boundary = headerParam(contentType, "boundary");
    if (boundary.empty())
        return false;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    if (at == std::string::npos)
        return false;
    while (true) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0)
            return true;
        if (body.compare(at, 2, "\r\n") != 0)
            return false;
        at += 2;
        const size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos)
            return false;
        UploadPart part;
        size_t line = at;
        while (line < headersEnd) {
            size_t end = body.find("\r\n", line);
            if (end == std::string::npos || end > headersEnd)
                end = headersEnd;
            const std::string header = body.substr(line, end - line);
            if (startsWithNoCase(header, "content-disposition:")) {
                part.name = headerParam(header, "name");
                part.fileName = headerParam(header, "filename");
            } else if (startsWithNoCase(header, "content-type:")) {
                const size_t colon = header.find(':');
                part.contentType = header.substr(header.find_first_not_of(' ', colon + 1));
            }
            line = end + 2;
        }
        const size_t contentStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string::npos)
            return false;
        part.content = body.substr(contentStart, next - contentStart);
        parts.push_back(std::move(part));
        at = next + 2;
    }
}

struct ServiceHttp::Impl : std::enable_shared_from_this<ServiceHttp::Impl> {
    asio::io_context context;
    int threadCount;
    std::vector<std::thread> threads;
    std::mutex mutex;
    bool stopped = false;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<std::weak_ptr<WebSocketPeer>> peers;
    std::vector<std::weak_ptr<beast::tcp_stream>> streams;

    explicit Impl(int threads) : threadCount(threads) { }

    struct Socket;
    struct Session;

    void accept(tcp::acceptor& acceptor, std::shared_ptr<Site> site);
    void track(const std::shared_ptr<beast::tcp_stream>& stream)
    {
        std::lock_guard lock(mutex);
        std::erase_if(streams, [](const auto& weak) { return weak.expired(); });
        streams.push_back(stream);
    }
};

// A web-socket connection: reads frames one after another, writes queued frames in order.
struct ServiceHttp::Impl::Socket : WebSocketPeer, std::enable_shared_from_this<Socket> {
    Socket(std::shared_ptr<Site> site, beast::tcp_stream stream)
        : site(std::move(site)), ws(std::move(stream))
    {
    }

    std::shared_ptr<Site> site;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> outgoing;
    bool ended = false;

    void start(http::request<http::string_body> upgrade)
    {
        ws.read_message_max(kBodyLimit);
        beast::get_lowest_layer(ws).expires_never();
        ws.async_accept(upgrade, [self = shared_from_this()](beast::error_code code) {
            if (code)
                return self->end();
            self->read();
        });
    }

    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code code, std::size_t) {
            if (code)
                return self->end();
            std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            if (self->site->received)
                self->site->received(self, text);
            self->read();
        });
    }

    void send(std::string text) override
    {
        asio::post(ws.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            if (self->ended)
                return;
            self->outgoing.push_back(std::move(text));
            if (self->outgoing.size() == 1)
                self->write();
        });
    }

    void write()
    {
        ws.text(true);
        ws.async_write(
            asio::buffer(outgoing.front()), [self = shared_from_this()](beast::error_code code, std::size_t) {
                if (code)
                    return self->end();
                self->outgoing.pop_front();
                if (!self->outgoing.empty())
                    self->write();
            });
    }

    void close() override
    {
        asio::post(ws.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(self->ws).close();
        });
    }

    void end()
    {
        if (ended)
            return;
        ended = true;
        outgoing.clear();
        if (site->closed)
            site->closed(shared_from_this());
    }
};

// One HTTP connection: requests one after another (keep-alive), each answered by the site.
struct ServiceHttp::Impl::Session : std::enable_shared_from_this<Session> {
    Session(std::shared_ptr<Impl> server, std::shared_ptr<Site> site, tcp::socket socket)
        : server(std::move(server)),
          site(std::move(site)),
          stream(std::make_shared<beast::tcp_stream>(std::move(socket)))
    {
    }

    std::shared_ptr<Impl> server;
    std::shared_ptr<Site> site;
    std::shared_ptr<beast::tcp_stream> stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;

    void read()
    {
        parser.emplace();
        parser->body_limit(kBodyLimit);
        parser->header_limit(64 * 1024);
        stream->expires_after(std::chrono::seconds(60));
        http::async_read(
            *stream, buffer, *parser, [self = shared_from_this()](beast::error_code code, std::size_t) {
                if (code == http::error::end_of_stream || code == beast::error::timeout
                    || code == asio::error::operation_aborted || code == asio::error::connection_reset
                    || code == asio::error::eof)
                    return self->shut();
                if (code == http::error::body_limit)
                    return self->answer(
                        ServiceReply::bytes("Request Entity Too Large", "text/plain", 413), false);
                if (code)
                    return self->answer(ServiceReply::bytes("Bad Request", "text/plain", 400), false);
                self->handle(self->parser->release());
            });
    }

    void handle(http::request<http::string_body> message)
    {
        if (!site->webSocketPath.empty() && websocket::is_upgrade(message)) {
            const std::string target(message.target());
            if (target.substr(0, target.find('?')) == site->webSocketPath) {
                auto socket = std::make_shared<Socket>(site, std::move(*stream));
                {
                    std::lock_guard lock(server->mutex);
                    std::erase_if(server->peers, [](const auto& weak) { return weak.expired(); });
                    server->peers.push_back(socket);
                }
                socket->start(std::move(message));
                return;
            }
        }
        bool malformed = false;
        ServiceRequest request = toRequest(message, malformed);
        ServiceReply reply;
        if (malformed)
            reply = ServiceReply::bytes("Bad Request", "text/plain", 400);
        else {
            try {
                reply = site->handle(request);
            } catch (const std::exception&) {
                // A handler never takes the service down; the client sees a server error.
                reply = ServiceReply::bytes("Internal Server Error", "text/plain", 500);
            }
        }
        answer(std::move(reply), message.keep_alive());
    }

    void answer(ServiceReply reply, bool keepAlive)
    {
        response = {};
        response.version(11);
        response.result(static_cast<http::status>(reply.status));
        response.set(http::field::server, "homeschool-service");
        response.set(http::field::content_type, reply.contentType);
        response.body() = std::move(reply.body);
        response.keep_alive(keepAlive);
        response.prepare_payload();
        http::async_write(
            *stream, response, [self = shared_from_this(), keepAlive](beast::error_code code, std::size_t) {
                if (code || !keepAlive)
                    return self->shut();
                self->read();
            });
    }

    void shut()
    {
        beast::error_code ignored;
        stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
};

void ServiceHttp::Impl::accept(tcp::acceptor& acceptor, std::shared_ptr<Site> site)
{
    acceptor.async_accept(asio::make_strand(context),
        [self = shared_from_this(), &acceptor, site](beast::error_code code, tcp::socket socket) {
            if (code == asio::error::operation_aborted || !acceptor.is_open())
                return;
            if (!code) {
                auto session = std::make_shared<Session>(self, site, std::move(socket));
                self->track(session->stream);
                session->read();
            }
            self->accept(acceptor, site);
        });
}

ServiceHttp::ServiceHttp(int threads) : impl_(std::make_shared<Impl>(threads < 1 ? 1 : threads)) { }

ServiceHttp::~ServiceHttp()
{
    stop();
}

int ServiceHttp::listen(std::shared_ptr<Site> site, int port, std::string& error)
{
    auto acceptor = std::make_unique<tcp::acceptor>(impl_->context);
    beast::error_code code;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    acceptor->open(endpoint.protocol(), code);
    if (!code)
        acceptor->set_option(asio::socket_base::reuse_address(true), code);
    if (!code)
        acceptor->bind(endpoint, code);
    if (!code)
        acceptor->listen(asio::socket_base::max_listen_connections, code);
    if (code) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " for the " + site->name + " server: "
            + (code == asio::error::address_in_use ? std::string("the port is in use") : code.message());
        return -1;
    }
    const int bound = acceptor->local_endpoint().port();
    impl_->accept(*acceptor, std::move(site));
    impl_->acceptors.push_back(std::move(acceptor));
    return bound;
}

void ServiceHttp::start()
{
    for (int i = 0; i < impl_->threadCount; ++i)
        impl_->threads.emplace_back([impl = impl_] { impl->context.run(); });
}

void ServiceHttp::stop()
{
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->stopped)
            return;
        impl_->stopped = true;
    }
    // Closing sockets from outside their strands is what Asio's stop() is for:
    // stop the context, then drop everything while no handler runs.
    impl_->context.stop();
    for (auto& thread : impl_->threads)
        thread.join();
    impl_->threads.clear();
    for (auto& acceptor : impl_->acceptors) {
        beast::error_code ignored;
        acceptor->close(ignored);
    }
    std::vector<std::shared_ptr<beast::tcp_stream>> streams;
    std::vector<std::shared_ptr<Impl::Socket>> sockets;
    {
        std::lock_guard lock(impl_->mutex);
        for (auto& weak : impl_->streams)
            if (auto stream = weak.lock())
                streams.push_back(stream);
        for (auto& weak : impl_->peers)
            if (auto peer = std::dynamic_pointer_cast<Impl::Socket>(weak.lock()))
                sockets.push_back(peer);
    }
    for (auto& stream : streams)
        stream->close();
    for (auto& socket : sockets)
        beast::get_lowest_layer(socket->ws).close();
    streams.clear();
    sockets.clear();
    // Run the aborted operations to their end, so no handler keeps a session alive.
    impl_->context.restart();
    impl_->context.run();
    impl_->acceptors.clear();
}

} // namespace hs::service
