#include "server/ServiceHttp.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <sys/resource.h>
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

std::string ServiceRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (beast::iequals(key, name))
            return value;
    return {};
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

constexpr size_t kHeaderLimit = 64 * 1024;

// A file read from an offset for a length: the body of a file reply, read in
// pieces as the connection takes them (http::basic_file_body's File).
class FileSlice {
public:
    void close(beast::error_code& code) { file_.close(code); }
    void open(const char* path, beast::file_mode mode, beast::error_code& code)
    {
        file_.open(path, mode, code);
    }
    bool is_open() const { return file_.is_open(); }
    std::uint64_t size(beast::error_code& code) const
    {
        code = {};
        return length_;
    }
    std::uint64_t pos(beast::error_code& code) const { return file_.pos(code); }
    void seek(std::uint64_t offset, beast::error_code& code) { file_.seek(offset, code); }
    std::size_t read(void* buffer, std::size_t n, beast::error_code& code) const
    {
        return file_.read(buffer, n, code);
    }
    std::size_t write(const void*, std::size_t, beast::error_code& code)
    {
        code = beast::errc::make_error_code(beast::errc::operation_not_permitted);
        return 0;
    }
    // Opens `path` at `offset`, `length` bytes long.
    bool openSlice(const std::string& path, std::uint64_t offset, std::uint64_t length)
    {
        beast::error_code code;
        file_.open(path.c_str(), beast::file_mode::scan, code);
        if (!code)
            file_.seek(offset, code);
        length_ = length;
        return !code;
    }

private:
    beast::file file_;
    std::uint64_t length_ = 0;
};

ServiceReply plainReply(int status, const char* text)
{
    return ServiceReply::bytes(text, "text/plain", status);
}

// A form of more fields than `limit` is refused before it is parsed: a body of
// millions of empty fields would cost far more memory as a map than as bytes.
bool formWithin(const std::string& body, size_t limit)
{
    return static_cast<size_t>(std::count(body.begin(), body.end(), '&')) < limit;
}

// The request line, headers and body; the fields are parsed apart (parseFields),
// once the site has checked the ones it needs first.
ServiceRequest readHead(http::request<http::string_body>&& message)
{
    ServiceRequest request;
    request.method = std::string(message.method_string());
    const std::string target(message.target());
    const size_t question = target.find('?');
    request.path = platform::URLEncoding::unescape(target.substr(0, question), false);
    if (question != std::string::npos)
        request.query = platform::URLEncoding::parseQuery(std::string_view(target).substr(question + 1));
    request.contentType = std::string(message[http::field::content_type]);
    for (const auto& header : message)
        request.headers.emplace_back(std::string(header.name_string()), std::string(header.value()));
    request.body = std::move(message.body());
    return request;
}

bool isForm(const ServiceRequest& request)
{
    return startsWithNoCase(request.contentType, "application/x-www-form-urlencoded");
}

bool isMultipart(const ServiceRequest& request)
{
    return startsWithNoCase(request.contentType, "multipart/form-data");
}

// False on a broken body (parseMultipart) or one of more than `formFields` fields.
bool parseFields(ServiceRequest& request, size_t formFields)
{
    for (const auto& [name, value] : request.query)
        request.fields[name] = value;
    if (isForm(request)) {
        if (!formWithin(request.body, formFields))
            return false;
        for (auto& [name, value] : platform::URLEncoding::parseQuery(request.body))
            request.fields[name] = std::move(value);
    } else if (isMultipart(request)) {
        std::vector<UploadPart> parts;
        if (!parseMultipart(request.contentType, request.body, parts, formFields))
            return false;
        for (auto& part : parts) {
            if (part.fileName.empty())
                request.fields[part.name] = std::move(part.content);
            else
                request.files.push_back(std::move(part));
        }
    }
    return true;
}

ServiceRequest toRequest(http::request<http::string_body>&& message, bool& malformed, size_t formFields)
{
    ServiceRequest request = readHead(std::move(message));
    malformed = !parseFields(request, formFields);
    return request;
}

// Walks the parts of a multipart body, handing each part (its content left
// empty) with where its content lies in `body`; false as parseMultipart.
template<typename Visit>
bool walkMultipart(const std::string& contentType, const std::string& body, size_t maxParts, Visit visit)
{
    const std::string boundary = headerParam(contentType, "boundary");
    if (boundary.empty())
        return false;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    if (at == std::string::npos)
        return false;
    size_t parts = 0;
    while (true) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0)
            return true;
        if (body.compare(at, 2, "\r\n") != 0 || parts >= maxParts)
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
                // A header without a value is no media type: the body is broken.
                const size_t value = header.find_first_not_of(" \t", header.find(':') + 1);
                if (value == std::string::npos)
                    return false;
                part.contentType = header.substr(value);
            }
            line = end + 2;
        }
        const size_t contentStart = headersEnd + 4;
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string::npos)
            return false;
        visit(std::move(part), contentStart, next - contentStart);
        ++parts;
        at = next + 2;
    }
}

} // namespace

bool parseMultipart(
    const std::string& contentType, const std::string& body, std::vector<UploadPart>& parts, size_t maxParts)
{
    return walkMultipart(contentType, body, maxParts, [&](UploadPart part, size_t start, size_t length) {
        part.content = body.substr(start, length);
        parts.push_back(std::move(part));
    });
}

std::optional<platform::FormFields> findFields(
    const ServiceRequest& request, const std::vector<std::string>& names, size_t maxFields)
{
    const auto wanted
        = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    platform::FormFields found;
    for (const auto& [name, value] : request.query)
        if (wanted(name))
            found[name] = value;
    if (isForm(request)) {
        if (!formWithin(request.body, maxFields))
            return std::nullopt;
        // As URLEncoding::parseQuery reads the body, but only the wanted fields are kept.
        const std::string_view body = request.body;
        size_t start = 0;
        while (start <= body.size()) {
            size_t end = body.find('&', start);
            if (end == std::string_view::npos)
                end = body.size();
            const std::string_view pair = body.substr(start, end - start);
            const size_t equals = pair.find('=');
            const std::string_view rawName = pair.substr(0, equals);
            if (!pair.empty()) {
                const bool escaped = rawName.find_first_of("%+") != std::string_view::npos;
                const std::string name(
                    escaped ? platform::URLEncoding::unescape(rawName) : std::string(rawName));
                if (wanted(name))
                    found[name] = equals == std::string_view::npos
                        ? std::string()
                        : platform::URLEncoding::unescape(pair.substr(equals + 1));
            }
            start = end + 1;
        }
    } else if (isMultipart(request)) {
        const bool whole = walkMultipart(
            request.contentType, request.body, maxFields, [&](UploadPart part, size_t at, size_t length) {
                if (part.fileName.empty() && wanted(part.name))
                    found[part.name] = request.body.substr(at, length);
            });
        if (!whole)
            return std::nullopt;
    }
    return found;
}

ServiceRequestRead readServiceRequest(std::string_view raw, size_t formFields)
{
    http::request_parser<http::string_body> parser;
    parser.body_limit(ServiceHttp::kBodyLimit);
    parser.header_limit(kHeaderLimit);
    parser.eager(true);
    beast::error_code code;
    size_t at = 0;
    while (!code && !parser.is_done() && at < raw.size()) {
        const size_t used = parser.put(asio::buffer(raw.data() + at, raw.size() - at), code);
        at += used;
        if (used == 0 && !code)
            break;
    }
    if (!parser.is_done() && (!code || code == http::error::need_more)) {
        code = {};
        parser.put_eof(code); // the bytes end here, as a connection that closes
    }
    ServiceRequestRead read;
    if (code == http::error::body_limit) {
        read.status = 413;
        return read;
    }
    if (code || !parser.is_done())
        return read;
    bool malformed = false;
    ServiceRequest request = toRequest(parser.release(), malformed, formFields);
    if (malformed)
        return read;
    read.request = std::move(request);
    read.status = 200;
    return read;
}

void raiseDescriptorLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

struct ServiceHttp::Impl : std::enable_shared_from_this<ServiceHttp::Impl> {
    asio::io_context context;
    int threadCount;
    ServiceLimits limits;
    asio::thread_pool workers;
    std::vector<std::thread> threads;
    mutable std::mutex mutex;
    bool stopped = false;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<std::weak_ptr<WebSocketPeer>> peers;
    std::vector<std::weak_ptr<beast::tcp_stream>> streams;
    std::map<std::string, size_t> connectionsByPeer; // under `mutex`
    size_t connections = 0; // under `mutex`
    size_t unsignedSockets = 0; // under `mutex`
    std::atomic<size_t> bufferedBytes{0};
    ServiceHttpCounters counters;
    std::function<void(const std::string&)> log;

    Impl(int threads, ServiceLimits limits)
        : threadCount(threads), limits(limits), workers(static_cast<size_t>(std::max(1, limits.workers)))
    {
    }

    struct Socket;
    struct Session;
    class Connection;
    class BodyBudget;

    void accept(tcp::acceptor& acceptor, std::shared_ptr<Site> site, std::chrono::milliseconds backoff);
    // A place among the web sockets that have not signed in; false when none is left.
    bool takeUnsignedPlace()
    {
        std::lock_guard lock(mutex);
        if (unsignedSockets >= limits.unsignedWebSockets)
            return false;
        ++unsignedSockets;
        return true;
    }
    void track(const std::shared_ptr<beast::tcp_stream>& stream)
    {
        std::lock_guard lock(mutex);
        std::erase_if(streams, [](const auto& weak) { return weak.expired(); });
        streams.push_back(stream);
    }
    void tell(const std::string& line) const
    {
        if (log)
            log(line);
    }
};

// One open connection counted against the limits, for as long as it lives.
class ServiceHttp::Impl::Connection {
public:
    // Nothing when the service or this peer has no room for another connection.
    static std::shared_ptr<Connection> open(const std::shared_ptr<Impl>& server, const std::string& peer)
    {
        std::lock_guard lock(server->mutex);
        size_t& mine = server->connectionsByPeer[peer];
        if (server->connections >= server->limits.connections || mine >= server->limits.connectionsPerPeer) {
            if (mine == 0)
                server->connectionsByPeer.erase(peer);
            return nullptr;
        }
        ++mine;
        ++server->connections;
        return std::shared_ptr<Connection>(new Connection(server, peer));
    }
    ~Connection()
    {
        std::lock_guard lock(server_->mutex);
        --server_->connections;
        auto found = server_->connectionsByPeer.find(peer_);
        if (found != server_->connectionsByPeer.end() && --found->second == 0)
            server_->connectionsByPeer.erase(found);
    }
    const std::string& peer() const { return peer_; }

private:
    Connection(std::shared_ptr<Impl> server, std::string peer)
        : server_(std::move(server)), peer_(std::move(peer))
    {
    }
    std::shared_ptr<Impl> server_;
    std::string peer_;
};

// Bytes of request bodies received, taken from the service's budget as they
// arrive and given back when the request has been answered.
class ServiceHttp::Impl::BodyBudget {
public:
    explicit BodyBudget(Impl& server) : server_(server) { }
    ~BodyBudget() { release(); }
    // Holds `bytes` in all (more than before, or as before); false when the budget has no room.
    bool grow(size_t bytes)
    {
        if (bytes <= held_)
            return true;
        const size_t more = bytes - held_;
        size_t now = server_.bufferedBytes.load();
        do {
            if (now + more > server_.limits.bufferedBodyBytes)
                return false;
        } while (!server_.bufferedBytes.compare_exchange_weak(now, now + more));
        held_ = bytes;
        return true;
    }
    void release()
    {
        server_.bufferedBytes -= held_;
        held_ = 0;
    }

private:
    Impl& server_;
    size_t held_ = 0;
};

// A web-socket connection: reads frames one after another, writes queued frames in
// order. A peer that lets its queue grow beyond the bound is closed, as is one
// that answers neither frames nor pings for the idle time.
struct ServiceHttp::Impl::Socket : WebSocketPeer, std::enable_shared_from_this<Socket> {
    Socket(std::shared_ptr<Impl> server, std::shared_ptr<Site> site, beast::tcp_stream stream,
        std::shared_ptr<Connection> connection)
        : server(std::move(server)),
          site(std::move(site)),
          ws(std::move(stream)),
          connection(std::move(connection))
    {
    }

    std::shared_ptr<Impl> server;
    std::shared_ptr<Site> site;
    websocket::stream<beast::tcp_stream> ws;
    std::shared_ptr<Connection> connection;
    beast::flat_buffer buffer;
    std::deque<std::string> outgoing;
    size_t queuedBytes = 0;
    bool ended = false;
    bool counted = true; // among the unsigned sockets (Impl::takeUnsignedPlace, before it was made)
    std::optional<asio::steady_timer> signInDeadline;

    void leaveUnsignedPlace()
    {
        std::lock_guard lock(server->mutex);
        if (std::exchange(counted, false))
            --server->unsignedSockets;
    }

    void markSignedIn() override
    {
        asio::post(ws.get_executor(), [self = shared_from_this()] {
            self->leaveUnsignedPlace();
            if (self->signInDeadline)
                self->signInDeadline->cancel();
        });
    }

    void start(http::request<http::string_body> upgrade)
    {
        // A socket that never signs in would hold its connection for good.
        signInDeadline.emplace(ws.get_executor(),
            std::chrono::milliseconds(static_cast<long long>(server->limits.webSocketSignInSeconds * 1000)));
        signInDeadline->async_wait([self = shared_from_this()](beast::error_code code) {
            if (code || self->ended || !self->counted)
                return;
            ++self->server->counters.unsignedSocketsClosed;
            self->server->tell(
                "closed a web socket of " + self->connection->peer() + " that did not sign in");
            self->drop();
        });
        ws.read_message_max(server->limits.webSocketMessageBytes);
        // The web socket keeps its own time: pings at half the idle time, closed after all of it.
        beast::get_lowest_layer(ws).expires_never();
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = std::chrono::seconds(30);
        timeout.idle_timeout
            = std::chrono::milliseconds(static_cast<long long>(server->limits.webSocketIdleSeconds * 1000));
        timeout.keep_alive_pings = true;
        ws.set_option(timeout);
        ws.async_accept(upgrade, [self = shared_from_this()](beast::error_code code) {
            if (code)
                return self->end();
            self->read();
        });
    }

    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code code, std::size_t) {
            if (code == beast::error::timeout) {
                ++self->server->counters.idleSocketsClosed;
                self->server->tell("closed an idle web socket of " + self->connection->peer());
            }
            if (code)
                return self->end();
            std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            if (self->site->received) {
                try {
                    self->site->received(self, text);
                } catch (const std::exception& error) {
                    ++self->server->counters.failedRequests;
                    self->server->tell("a web-socket frame failed: " + std::string(error.what()));
                } catch (...) {
                    ++self->server->counters.failedRequests;
                    self->server->tell("a web-socket frame failed");
                }
            }
            self->read();
        });
    }

    void send(std::string text) override
    {
        asio::post(ws.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            if (self->ended)
                return;
            if (self->queuedBytes + text.size() > self->server->limits.webSocketQueueBytes) {
                // A peer that does not read would hold every frame sent to it in memory.
                ++self->server->counters.slowConsumersClosed;
                self->server->tell(
                    "closed a web socket of " + self->connection->peer() + " that does not read");
                self->drop();
                return;
            }
            self->queuedBytes += text.size();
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
                self->queuedBytes -= self->outgoing.front().size();
                self->outgoing.pop_front();
                if (!self->outgoing.empty())
                    self->write();
            });
    }

    void close() override
    {
        asio::post(ws.get_executor(), [self = shared_from_this()] { self->drop(); });
    }

    // Ends the connection at once: pending reads and writes end with an error.
    void drop()
    {
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).close();
        end();
    }

    void end()
    {
        if (ended)
            return;
        ended = true;
        leaveUnsignedPlace();
        if (signInDeadline)
            signInDeadline->cancel();
        outgoing.clear();
        queuedBytes = 0;
        if (site->closed) {
            try {
                site->closed(shared_from_this());
            } catch (...) {
                server->tell("a web socket's end failed");
            }
        }
    }
};

// One HTTP connection: requests one after another (keep-alive), each answered by the site.
struct ServiceHttp::Impl::Session : std::enable_shared_from_this<Session> {
    Session(std::shared_ptr<Impl> server, std::shared_ptr<Site> site, tcp::socket socket,
        std::shared_ptr<Connection> connection)
        : server(std::move(server)),
          site(std::move(site)),
          stream(std::make_shared<beast::tcp_stream>(std::move(socket))),
          connection(std::move(connection)),
          budget(*this->server)
    {
    }

    std::shared_ptr<Impl> server;
    std::shared_ptr<Site> site;
    std::shared_ptr<beast::tcp_stream> stream;
    std::shared_ptr<Connection> connection;
    BodyBudget budget;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;
    http::response<http::basic_file_body<FileSlice>> fileResponse;

    static bool ended(const beast::error_code& code)
    {
        return code == http::error::end_of_stream || code == beast::error::timeout
            || code == asio::error::operation_aborted || code == asio::error::connection_reset
            || code == asio::error::eof;
    }

    void read()
    {
        parser.emplace();
        parser->body_limit(kBodyLimit);
        parser->header_limit(kHeaderLimit);
        stream->expires_after(std::chrono::seconds(60));
        http::async_read_header(
            *stream, buffer, *parser, [self = shared_from_this()](beast::error_code code, std::size_t) {
                if (!self->readFailed(code))
                    self->readBody();
            });
    }

    // A read that ended or failed: the connection closes, after an error reply when
    // the request was bad. False when the read went well.
    bool readFailed(const beast::error_code& code)
    {
        if (!code)
            return false;
        if (ended(code))
            shut();
        else if (code == http::error::body_limit)
            answer(plainReply(413, "Request Entity Too Large"), false);
        else
            answer(plainReply(400, "Bad Request"), false);
        return true;
    }

    // The body's bytes come out of the service's budget as they arrive (an
    // announced body holds nothing); a body silent for bodyIdleSeconds closes.
    void readBody()
    {
        if (parser->is_done())
            return handle(parser->release());
        stream->expires_after(
            std::chrono::milliseconds(static_cast<long long>(server->limits.bodyIdleSeconds * 1000)));
        http::async_read_some(
            *stream, buffer, *parser, [self = shared_from_this()](beast::error_code code, std::size_t) {
                if (self->readFailed(code))
                    return;
                if (!self->budget.grow(self->parser->get().body().size())) {
                    ++self->server->counters.refusedBodies;
                    return self->answer(plainReply(503, "Service Unavailable"), false);
                }
                self->readBody();
            });
    }

    void handle(http::request<http::string_body> message)
    {
        if (!site->webSocketPath.empty() && websocket::is_upgrade(message)) {
            const std::string target(message.target());
            if (target.substr(0, target.find('?')) == site->webSocketPath) {
                budget.release();
                if (!server->takeUnsignedPlace()) {
                    ++server->counters.unsignedSocketsRefused;
                    return answer(plainReply(503, "Service Unavailable"), false);
                }
                auto socket = std::make_shared<Socket>(server, site, std::move(*stream), connection);
                {
                    std::lock_guard lock(server->mutex);
                    std::erase_if(server->peers, [](const auto& weak) { return weak.expired(); });
                    server->peers.push_back(socket);
                }
                socket->start(std::move(message));
                return;
            }
        }
        const bool keepAlive = message.keep_alive();
        std::optional<ServiceRequest> request;
        ServiceReply refusal = plainReply(400, "Bad Request");
        try {
            request = readHead(std::move(message));
            request->peer = connection->peer();
            if (auto refused = admit(*request)) {
                refusal = std::move(*refused);
                request.reset();
            } else if (!parseFields(*request, server->limits.formFields))
                request.reset();
        } catch (...) {
            refusal = failed("reading a request", nullptr);
            request.reset();
        }
        if (!request)
            return answer(std::move(refusal), keepAlive);
        if (site->slow && site->slow(*request)) {
            // Off the I/O threads; the answer goes back through this connection's strand.
            asio::post(
                server->workers, [self = shared_from_this(), request = std::move(*request), keepAlive] {
                    ServiceReply reply = self->run(request);
                    asio::post(
                        self->stream->get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
                            self->answer(std::move(reply), keepAlive);
                        });
                });
            return;
        }
        answer(run(*request), keepAlive);
    }

    // The site's refusal of a request, given before its body is parsed into
    // fields: from the few fields it checks first, found by a scan of the body.
    std::optional<ServiceReply> admit(ServiceRequest& request)
    {
        if (!site->admit)
            return std::nullopt;
        auto first = findFields(request, site->firstFields, server->limits.formFields);
        if (!first)
            return plainReply(400, "Bad Request");
        request.fields = std::move(*first);
        auto refusal = site->admit(request);
        request.fields.clear();
        if (refusal)
            ++server->counters.refusedUnparsed;
        return refusal;
    }

    // The site's reply; a handler that fails never takes the service down.
    ServiceReply run(const ServiceRequest& request)
    {
        try {
            return site->handle(request);
        } catch (const std::exception& error) {
            return failed(request.method + " " + request.path, error.what());
        } catch (...) {
            return failed(request.method + " " + request.path, nullptr);
        }
    }

    ServiceReply failed(const std::string& what, const char* why)
    {
        ++server->counters.failedRequests;
        server->tell(
            "the " + site->name + " server failed on " + what + (why ? std::string(": ") + why : ""));
        return plainReply(500, "Internal Server Error");
    }

    void answer(ServiceReply reply, bool keepAlive)
    {
        budget.release();
        if (!reply.file.empty()) {
            FileSlice slice;
            if (slice.openSlice(reply.file, reply.fileOffset, reply.fileLength))
                return answerFile(std::move(reply), std::move(slice), keepAlive);
            reply = ServiceReply::notFound();
        }
        response = {};
        response.version(11);
        response.result(static_cast<http::status>(reply.status));
        response.set(http::field::server, "homeschool-service");
        response.set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers)
            response.set(name, value);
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

    void answerFile(ServiceReply reply, FileSlice slice, bool keepAlive)
    {
        fileResponse = {};
        fileResponse.version(11);
        fileResponse.result(static_cast<http::status>(reply.status));
        fileResponse.set(http::field::server, "homeschool-service");
        fileResponse.set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers)
            fileResponse.set(name, value);
        beast::error_code code;
        fileResponse.body().reset(std::move(slice), code);
        fileResponse.keep_alive(keepAlive);
        fileResponse.prepare_payload();
        http::async_write(*stream, fileResponse,
            [self = shared_from_this(), keepAlive](beast::error_code code, std::size_t) {
                self->fileResponse = {};
                if (code || !keepAlive)
                    return self->shut();
                self->read();
            });
    }

    void shut()
    {
        budget.release();
        beast::error_code ignored;
        stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
};

void ServiceHttp::Impl::accept(
    tcp::acceptor& acceptor, std::shared_ptr<Site> site, std::chrono::milliseconds backoff)
{
    acceptor.async_accept(asio::make_strand(context),
        [self = shared_from_this(), &acceptor, site, backoff](beast::error_code code, tcp::socket socket) {
            if (code == asio::error::operation_aborted || !acceptor.is_open())
                return;
            if (code) {
                // Out of descriptors, most likely: accepting again at once would spin
                // while nothing can be served. Wait, longer each time, up to a second.
                ++self->counters.acceptErrors;
                if (backoff.count() == 0)
                    self->tell("cannot accept on the " + site->name + " port: " + code.message());
                const auto wait = std::min(
                    std::chrono::milliseconds(1000), std::max(backoff * 2, std::chrono::milliseconds(10)));
                auto timer = std::make_shared<asio::steady_timer>(acceptor.get_executor(), wait);
                timer->async_wait([self, timer, &acceptor, site, wait](beast::error_code waited) {
                    if (!waited && acceptor.is_open())
                        self->accept(acceptor, site, wait);
                });
                return;
            }
            beast::error_code ignored;
            const std::string peer = socket.remote_endpoint(ignored).address().to_string();
            if (auto connection = Connection::open(self, peer)) {
                auto session
                    = std::make_shared<Session>(self, site, std::move(socket), std::move(connection));
                self->track(session->stream);
                session->read();
            } else {
                // No room: a short answer and the connection closes, rather than a client waiting.
                ++self->counters.refusedConnections;
                static constexpr std::string_view kBusy
                    = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                socket.non_blocking(true, ignored);
                socket.write_some(asio::buffer(kBusy), ignored);
                socket.close(ignored);
            }
            self->accept(acceptor, site, std::chrono::milliseconds(0));
        });
}

ServiceHttp::ServiceHttp(int threads, ServiceLimits limits)
    : impl_(std::make_shared<Impl>(threads < 1 ? 1 : threads, limits))
{
}

ServiceHttp::~ServiceHttp()
{
    stop();
}

void ServiceHttp::setLog(std::function<void(const std::string&)> log)
{
    impl_->log = std::move(log);
}

const ServiceHttpCounters& ServiceHttp::counters() const
{
    return impl_->counters;
}

size_t ServiceHttp::openConnections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

size_t ServiceHttp::bufferedBodyBytes() const
{
    return impl_->bufferedBytes;
}

size_t ServiceHttp::unsignedWebSockets() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->unsignedSockets;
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
    impl_->accept(*acceptor, std::move(site), std::chrono::milliseconds(0));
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
    // stop the context, then drop everything while no handler runs. Slow requests
    // under way finish first; their answers find their connections closed.
    impl_->context.stop();
    for (auto& thread : impl_->threads)
        thread.join();
    impl_->threads.clear();
    impl_->workers.join();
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
