/*
 * Serves HTTP on the loopback address for tests, recording each request and answering it from
 * queued replies, routes or a fallback. An accepted connection becomes a session that reads a
 * message, has it recorded and answered, writes the reply in the manner it asks for (whole,
 * delayed, paced, stalled, cut or endless), and reads again if the connection is kept alive.
 * Sessions live through the shared pointers in their pending operations, so the destructor must
 * close their sockets to end them. Test threads and the I/O thread share the recorded requests and
 * the programmed answers under one mutex.
 */
#include "support/LoopbackHttpServer.h"

#include "support/LoopbackListener.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <zlib.h>

#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <sys/socket.h>

namespace testsupport {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Header names match without regard to case and the first match wins. An absent header and an
// empty one both give an empty text.
std::string findHeader(const Headers& headers, const std::string& name)
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

// The value of a parameter (`name="value"` or `name=value`) in a header value.
std::string headerParameter(const std::string& value, const std::string& name)
{
    size_t position = 0;
    // Each ';' starts a parameter, and the name is compared from there on. In `form-data;
    // filename="b.png"; name="a"`, asking for name gives a, as the end of filename is not a
    // parameter's start.
    while ((position = value.find(';', position)) != std::string::npos) {
        ++position;
        while (position < value.size() && value[position] == ' ')
            ++position;
        if (strncasecmp(value.c_str() + position, (name + "=").c_str(), name.size() + 1) != 0)
            continue;
        position += name.size() + 1;
        if (position < value.size() && value[position] == '"') {
            // Without a closing quote, the value is the rest of the header.
            const size_t end = value.find('"', position + 1);
            return value.substr(
                position + 1, end == std::string::npos ? std::string::npos : end - position - 1);
        }
        // An unquoted value runs to the next ';'. If there is none, the huge count that results
        // makes substr take everything to the end.
        return value.substr(position, value.find(';', position) - position);
    }
    return {};
}

std::string gzipCompress(const std::string& data)
{
    z_stream stream{};
    // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of
    // its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that a single deflate call with Z_FINISH can write everything;
    // the text is cut to the real length afterwards.
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

std::string RecordedPart::header(const std::string& headerName) const
{
    return findHeader(headers, headerName);
}

std::string RecordedRequest::header(const std::string& name) const
{
    return findHeader(headers, name);
}

bool RecordedRequest::hasHeader(const std::string& name) const
{
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

std::string RecordedRequest::queryValue(const std::string& name) const
{
    for (const auto& [key, value] : query)
        if (key == name)
            return value;
    return {};
}

// Form items are filled from URL-encoded bodies; for a multipart body look in `parts` instead. The
// first of several equal names is returned.
std::string RecordedRequest::formValue(const std::string& name) const
{
    for (const auto& [key, value] : formItems)
        if (key == name)
            return value;
    return {};
}

// Tells a field sent empty from one not sent, which formValue() cannot.
bool RecordedRequest::hasFormField(const std::string& name) const
{
    for (const auto& item : formItems)
        if (item.first == name)
            return true;
    return false;
}

// The last of several equal names wins here, unlike in formValue(): for a=1&a=2 this gives 2 and
// formValue() gives 1.
platform::FormFields RecordedRequest::form() const
{
    platform::FormFields fields;
    for (const auto& [key, value] : formItems)
        fields[key] = value;
    return fields;
}

LoopbackReply LoopbackReply::json(const platform::Json& value, int status)
{
    LoopbackReply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = value.dump();
    return reply;
}

LoopbackReply LoopbackReply::text(std::string body, std::string contentType, int status)
{
    LoopbackReply reply;
    reply.status = status;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    return reply;
}

// The kind alone decides: the session closes the connection before it looks at status, headers or
// body.
LoopbackReply LoopbackReply::closeConnection()
{
    LoopbackReply reply;
    reply.kind = Kind::CloseConnection;
    return reply;
}

// The request is still recorded, but nothing is written and the connection stays open until the
// client closes it or the server stops.
LoopbackReply LoopbackReply::silence()
{
    LoopbackReply reply;
    reply.kind = Kind::Silence;
    return reply;
}

// Splits a body at its boundary lines. With boundary B, `--B`, a header line, a blank line, `1`
// and `--B--` give one part whose content is 1. Without a boundary in the content type the list is
// empty.
std::vector<RecordedPart> parseMultipart(const std::string& contentType, const std::string& body)
{
    std::vector<RecordedPart> parts;
    const std::string boundary = headerParameter(contentType, "boundary");
    if (boundary.empty())
        return parts;
    const std::string delimiter = "--" + boundary;
    size_t position = body.find(delimiter);
    while (position != std::string::npos) {
        position += delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (body.compare(position, 2, "--") == 0)
            break;
        if (body.compare(position, 2, "\r\n") == 0)
            position += 2;
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and stays out of the content. A part with no delimiter after it is
        // dropped.
        const size_t next = body.find("\r\n" + delimiter, position);
        if (next == std::string::npos)
            break;
        const std::string segment = body.substr(position, next - position);
        RecordedPart part;
        const size_t headEnd = segment.find("\r\n\r\n");
        const std::string head = headEnd == std::string::npos ? std::string() : segment.substr(0, headEnd);
        // The 4 skips the blank line between head and content. Without one, the whole segment is
        // content and the part has no headers.
        part.content = headEnd == std::string::npos ? segment : segment.substr(headEnd + 4);
        size_t lineStart = 0;
        while (lineStart < head.size()) {
            size_t lineEnd = head.find("\r\n", lineStart);
            if (lineEnd == std::string::npos)
                lineEnd = head.size();
            const std::string line = head.substr(lineStart, lineEnd - lineStart);
            if (const size_t colon = line.find(':'); colon != std::string::npos) {
                size_t valueStart = colon + 1;
                while (valueStart < line.size() && line[valueStart] == ' ')
                    ++valueStart;
                part.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
            }
            lineStart = lineEnd + 2;
        }
        const std::string disposition = part.header("Content-Disposition");
        part.name = headerParameter(disposition, "name");
        part.fileName = headerParameter(disposition, "filename");
        part.contentType = part.header("Content-Type");
        parts.push_back(std::move(part));
        // Steps over the line break alone, leaving the position on the delimiter, which the top of
        // the loop skips.
        position = next + 2;
    }
    return parts;
}

// Held by shared pointer because each session keeps its server, so pending handlers can still use
// it.
struct LoopbackHttpServer::Impl : std::enable_shared_from_this<LoopbackHttpServer::Impl> {
    LoopbackListener listener;
    int port = 0;

    // Guards the requests, queued replies, routes, fallback, read pace, held connections and
    // abandoned count below.
    mutable std::mutex mutex;
    std::vector<RecordedRequest> recorded;
    std::deque<LoopbackReply> queued;
    std::vector<std::tuple<std::string, std::string, Handler>> routes;
    Handler fallback;
    size_t readPaceBytes = 0;
    double readPaceSeconds = 0;
    // Connections kept open on purpose (silence) until the server stops.
    std::vector<std::shared_ptr<void>> held;
    // Held replies whose client closed the connection.
    size_t abandoned = 0;
    struct Session;
    // Every connection, so stopping can close them (I/O thread only).
    std::vector<std::weak_ptr<Session>> sessions;

    // Picks a reply in a fixed order: the oldest queued one whatever the path, then the newest
    // matching route, then the fallback, then a 404. The request is recorded first, so a test sees
    // it even if no reply follows.
    LoopbackReply answer(const RecordedRequest& request)
    {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            recorded.push_back(request);
            if (!queued.empty()) {
                LoopbackReply reply = std::move(queued.front());
                queued.pop_front();
                return reply;
            }
            // The latest route for a path wins, so a test can reprogram one.
            for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
                const auto& [method, path, routeHandler] = *it;
                // An empty method matches any. The path must be equal in full; the query is not
                // part of it.
                if ((method.empty() || method == request.method) && path == request.path) {
                    handler = routeHandler;
                    break;
                }
            }
            if (!handler)
                handler = fallback;
        }
        // Called after the lock is released, so a handler may use the server's own methods or wait
        // without blocking a test that reads the requests. It runs on the I/O thread, and while it
        // waits no other connection is served.
        if (handler)
            return handler(request);
        return LoopbackReply::text("not found", "text/plain", 404);
    }

    void accept()
    {
        listener.acceptor.async_accept(
            [self = shared_from_this()](beast::error_code code, tcp::socket socket) {
                // Returning without a new accept ends the chain.
                if (code || self->listener.stopped)
                    return;
                auto session = std::make_shared<Session>(self, std::move(socket));
                // Sessions that have ended are dropped at each new connection, which keeps the
                // list from growing with every connection made.
                std::erase_if(self->sessions, [](const auto& weak) { return weak.expired(); });
                self->sessions.push_back(session);
                // The list holds a weak pointer, so the read started here is what keeps the
                // session alive.
                session->read();
                self->accept();
            });
    }

    // One connection. Each pending operation holds a shared pointer to the session; when none is
    // left and it is not in `held`, the session is destroyed and its socket closes. The buffers
    // are members because asynchronous operations use them after the starting method has returned.
    struct Session : std::enable_shared_from_this<Session> {
        // The parameter `server` has been moved from when the timer is made, hence `this->server`.
        Session(std::shared_ptr<Impl> server, tcp::socket socket)
            : server(std::move(server)), stream(std::move(socket)), timer(this->server->listener.context)
        {
        }
        std::shared_ptr<Impl> server;
        beast::tcp_stream stream;
        // Kept from one message to the next: a read may take in bytes of the following request.
        beast::flat_buffer buffer;
        std::optional<http::request_parser<http::string_body>> parser;
        http::response<http::string_body> response;
        std::string partial;
        asio::steady_timer timer;

        void read()
        {
            // A parser serves one message, so each read starts with a new one.
            parser.emplace();
            // Raised to 256 MiB, as Beast's default would refuse larger uploads. A body over the
            // limit fails the read, which ends the connection.
            parser->body_limit(256 * 1024 * 1024);
            size_t paceBytes = 0;
            {
                // The pace is taken once per message, so a change applies from the session's next
                // read on.
                std::lock_guard lock(server->mutex);
                paceBytes = server->readPaceBytes;
                paceSeconds = server->readPaceSeconds;
            }
            if (paceBytes > 0) {
                chunk.resize(paceBytes);
                // Lets one put() go on from the header into the body when the buffer holds both.
                parser->eager(true);
                readPaced();
                return;
            }
            http::async_read(
                stream, buffer, *parser, [self = shared_from_this()](beast::error_code code, std::size_t) {
                    // The client's close also ends up here. With no new operation started, the
                    // session is let go.
                    if (code)
                        return;
                    self->handle(self->parser->release());
                });
        }

        double paceSeconds = 0;
        std::vector<char> chunk;
        // Reads at most a chunk, hands it to the parser, and waits before the next.
        void readPaced()
        {
            // With a pace of 1,000 bytes and 0.01 s, a request of 10,000 bytes takes at least ten
            // reads and nine waits, so 0.09 s or more.
            stream.socket().async_read_some(
                asio::buffer(chunk), [self = shared_from_this()](beast::error_code code, std::size_t count) {
                    if (code || self->server->listener.stopped)
                        return;
                    // The chunk is appended to what is left over, so a header split between two
                    // chunks becomes whole in the buffer.
                    auto room = self->buffer.prepare(count);
                    std::copy_n(self->chunk.data(), count, static_cast<char*>(room.data()));
                    self->buffer.commit(count);
                    while (self->buffer.size() > 0 && !self->parser->is_done()) {
                        beast::error_code parsed;
                        const size_t used = self->parser->put(self->buffer.data(), parsed);
                        // The buffer ends in the middle of something, such as an unfinished
                        // header; its bytes stay until the next chunk completes it.
                        if (parsed == http::error::need_more)
                            break;
                        if (parsed)
                            return;
                        self->buffer.consume(used);
                    }
                    if (self->parser->is_done()) {
                        self->handle(self->parser->release());
                        return;
                    }
                    self->timer.expires_after(
                        std::chrono::microseconds(static_cast<long>(self->paceSeconds * 1e6)));
                    self->timer.async_wait([self](beast::error_code waited) {
                        if (!waited)
                            self->readPaced();
                    });
                });
        }

        void handle(http::request<http::string_body> message)
        {
            if (server->listener.stopped)
                return;
            RecordedRequest request;
            request.method = std::string(message.method_string());
            request.target = std::string(message.target());
            // "/list?page=2" gives the path "/list" and the raw query "page=2". Without a '?' the
            // path is the whole target.
            const size_t question = request.target.find('?');
            request.path = request.target.substr(0, question);
            if (question != std::string::npos) {
                request.rawQuery = request.target.substr(question + 1);
                request.query = platform::URLEncoding::parseQuery(request.rawQuery);
            }
            for (const auto& field : message)
                request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
            request.body = message.body();
            const std::string contentType = request.header("Content-Type");
            // The lengths 33 and 10 compare just the beginning, so parameters such as a charset or
            // a boundary may follow.
            if (strncasecmp(contentType.c_str(), "application/x-www-form-urlencoded", 33) == 0)
                request.formItems = platform::URLEncoding::parseQuery(request.body);
            else if (strncasecmp(contentType.c_str(), "multipart/", 10) == 0)
                request.parts = parseMultipart(contentType, request.body);

            LoopbackReply reply = server->answer(request);
            if (reply.kind == LoopbackReply::Kind::Silence) {
                {
                    std::lock_guard lock(server->mutex);
                    // The list keeps the session until the server stops, whatever becomes of its
                    // pending read.
                    server->held.push_back(shared_from_this());
                }
                watchForClose();
                return;
            }
            if (reply.kind == LoopbackReply::Kind::CloseConnection) {
                // Errors are ignored here since the client may already be gone.
                beast::error_code ignored;
                stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                stream.socket().close(ignored);
                return;
            }
            // The same object serves each reply on the connection, so headers of the previous one
            // must be cleared.
            response = {};
            response.version(message.version());
            response.result(static_cast<http::status>(reply.status));
            response.keep_alive(message.keep_alive());
            if (!reply.contentType.empty())
                response.set(http::field::content_type, reply.contentType);
            // set() replaces a field of the same name, so a reply's own headers override the
            // content type above.
            for (const auto& [name, value] : reply.headers)
                response.set(name, value);
            if (reply.gzip) {
                response.set(http::field::content_encoding, "gzip");
                response.body() = gzipCompress(reply.body);
            } else {
                response.body() = reply.body;
            }
            // Sets Content-Length from the final body, so it must come after compression. It
            // replaces a Content-Length among the reply's headers.
            response.prepare_payload();
            if (reply.chunked)
                response.chunked(true);
            // The first of stall, cut, endless and pace that is set wins; a delay applies when
            // none of them is.
            if (reply.stallAfterBytes) {
                stall(*reply.stallAfterBytes);
                return;
            }
            if (reply.cutAfterBytes) {
                cut(*reply.cutAfterBytes);
                return;
            }
            if (reply.endless) {
                endless(reply.headers);
                return;
            }
            if (reply.paceBytes > 0) {
                // The head goes out at once and whole; the pace applies to the body.
                std::ostringstream head;
                head << response.base();
                partial = head.str();
                asio::async_write(stream, asio::buffer(partial),
                    [self = shared_from_this(), bytes = reply.paceBytes, seconds = reply.paceSeconds](
                        beast::error_code code, std::size_t) {
                        if (!code)
                            self->pace(0, bytes, seconds);
                    });
                return;
            }
            if (reply.delaySeconds > 0) {
                timer.expires_after(std::chrono::milliseconds(static_cast<long>(reply.delaySeconds * 1000)));
                timer.async_wait([self = shared_from_this()](beast::error_code code) {
                    if (!code)
                        self->write();
                });
            } else {
                write();
            }
        }

        // Writes the head and the first bytes of the body, then holds the connection.
        void stall(size_t bytes)
        {
            std::ostringstream head;
            head << response.base();
            // The head still announces the full body: with 100 bytes and a stall after 10, an
            // unchunked reply says 100 and the client waits for the other 90. A count beyond the
            // body sends all of it.
            partial = head.str() + response.body().substr(0, bytes);
            {
                std::lock_guard lock(server->mutex);
                server->held.push_back(shared_from_this());
            }
            asio::async_write(stream, asio::buffer(partial),
                [self = shared_from_this()](beast::error_code, std::size_t) {});
            watchForClose();
        }

        // Writes the head and the first bytes of the body, then closes the connection.
        void cut(size_t bytes)
        {
            std::ostringstream head;
            head << response.base();
            partial = head.str() + response.body().substr(0, bytes);
            asio::async_write(
                stream, asio::buffer(partial), [self = shared_from_this()](beast::error_code, std::size_t) {
                    // Closed once the write has ended, so the bytes before the cut are handed to
                    // the socket first.
                    beast::error_code ignored;
                    self->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                    self->stream.socket().close(ignored);
                });
        }

        // A held reply's client may give up: its close is counted (the server's
        // own stop is not).
        void watchForClose()
        {
            // A pending read is how a close is noticed. Whatever the client still sends is
            // discarded and the watch starts again.
            stream.socket().async_read_some(
                asio::buffer(drain), [self = shared_from_this()](beast::error_code code, std::size_t) {
                    // Stopping closes this socket too, which also fails the read; that must not
                    // count as a client giving up.
                    if (self->server->listener.stopped)
                        return;
                    if (!code) {
                        self->watchForClose();
                        return;
                    }
                    std::lock_guard lock(self->server->mutex);
                    ++self->server->abandoned;
                });
        }
        char drain[512];

        // Writes the head without a length, then the body over and over until
        // the client goes (the connection's close ends the body).
        void endless(const Headers& headers)
        {
            response.keep_alive(false);
            response.erase(http::field::content_length);
            response.chunked(false);
            // prepare_payload() overwrote a length given in the reply's headers. It is put back
            // here, so a reply can declare a length and still send without end.
            for (const auto& [name, value] : headers)
                if (strcasecmp(name.c_str(), "Content-Length") == 0)
                    response.set(http::field::content_length, value);
            std::ostringstream head;
            head << response.base();
            partial = head.str();
            asio::async_write(stream, asio::buffer(partial),
                [self = shared_from_this()](beast::error_code code, std::size_t) {
                    if (!code)
                        self->writeAgain();
                });
        }
        // Writes the body from `offset` a piece at a time, waiting between pieces.
        void pace(size_t offset, size_t bytes, double seconds)
        {
            const std::string& body = response.body();
            // A body of 10 bytes in pieces of 4 is sent from offsets 0, 4 and 8, the last piece
            // being 2 bytes; offset 10 then ends it. The wait after the last piece comes before
            // the next request is read.
            if (offset >= body.size()) {
                if (response.keep_alive())
                    read();
                return;
            }
            const size_t count = std::min(bytes, body.size() - offset);
            asio::async_write(stream, asio::buffer(body.data() + offset, count),
                [self = shared_from_this(), next = offset + count, bytes, seconds](
                    beast::error_code code, std::size_t) {
                    if (code || self->server->listener.stopped)
                        return;
                    self->timer.expires_after(std::chrono::microseconds(static_cast<long>(seconds * 1e6)));
                    self->timer.async_wait([self, next, bytes, seconds](beast::error_code waited) {
                        if (!waited)
                            self->pace(next, bytes, seconds);
                    });
                });
        }

        void writeAgain()
        {
            // Each write starts when the one before has ended, so a slow client slows the loop. A
            // failed write, such as after the client's close, ends it.
            asio::async_write(stream, asio::buffer(response.body()),
                [self = shared_from_this()](beast::error_code code, std::size_t) {
                    if (!code && !self->server->listener.stopped)
                        self->writeAgain();
                });
        }

        void write()
        {
            // The response is a member because Beast refers to it until the write is done.
            http::async_write(
                stream, response, [self = shared_from_this()](beast::error_code code, std::size_t) {
                    if (code)
                        return;
                    if (!self->response.keep_alive()) {
                        beast::error_code ignored;
                        // Ending the sending side tells the client that the reply is complete; the
                        // session then goes, and its socket with it.
                        self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                        return;
                    }
                    self->read();
                });
        }
    };
};

LoopbackHttpServer::LoopbackHttpServer() : impl_(std::make_shared<Impl>())
{
    // The port is stored and the first accept is pending before the listener runs, so its I/O
    // thread has work from the start.
    impl_->port = impl_->listener.listen();
    impl_->accept();
    impl_->listener.run();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Closing every socket and timer ends all pending work (whose handlers hold the
    // server), so the I/O thread runs out of work and returns.
    impl_->listener.stop([impl = impl_.get()] {
        beast::error_code ignored;
        for (const auto& weak : impl->sessions)
            if (auto session = weak.lock()) {
                // A session may be waiting on its timer or on its socket, so both are ended.
                session->timer.cancel();
                session->stream.socket().close(ignored);
            }
        impl->sessions.clear();
        std::lock_guard lock(impl->mutex);
        // A held session owns this Impl, which owns the session through the list; without clearing
        // it, the cycle would keep both alive.
        impl->held.clear();
    });
}

// Counts clients that closed during a silent or stalled reply. The count rises on the I/O thread
// some time after the close, so a test should wait for it.
size_t LoopbackHttpServer::abandonedReplies() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->abandoned;
}

// Needs no lock, as the port is set in the constructor before the listener runs.
int LoopbackHttpServer::port() const
{
    return impl_->port;
}

std::string LoopbackHttpServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

// `path` must bring its own leading '/', as it is appended directly after the port.
std::string LoopbackHttpServer::url(const std::string& path) const
{
    return url() + path;
}

// May be called while the server runs; a later route for the same path takes over from the next
// request on.
void LoopbackHttpServer::route(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->routes.emplace_back(method, path, std::move(handler));
}

// Each queued reply answers one request, in the order added and ahead of any route, so a stray
// request uses up a reply meant for another.
void LoopbackHttpServer::enqueue(LoopbackReply reply)
{
    std::lock_guard lock(impl_->mutex);
    impl_->queued.push_back(std::move(reply));
}

// Call it before the client connects, since the buffer size applies to connections made later.
// Zero bytes turns pacing off but leaves the listener's buffer as it was set.
void LoopbackHttpServer::setReadPace(size_t bytes, double seconds)
{
    // A connection takes its receive buffer from the listener when it is made:
    // small, what the client sends waits on this side's reads.
    if (bytes > 0) {
        const int size = static_cast<int>(bytes);
        ::setsockopt(impl_->listener.acceptor.native_handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    std::lock_guard lock(impl_->mutex);
    impl_->readPaceBytes = bytes;
    impl_->readPaceSeconds = seconds;
}

// Asked when neither a queued reply nor a route applies; an empty handler brings back the 404.
void LoopbackHttpServer::setFallback(Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(handler);
}

// Returns a copy, which later requests do not change.
std::vector<RecordedRequest> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

size_t LoopbackHttpServer::requestCount() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
}

// Before the first request this is an empty record, not an error.
RecordedRequest LoopbackHttpServer::lastRequest() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.empty() ? RecordedRequest{} : impl_->recorded.back();
}

// Forgets the record alone; queued replies, routes and the abandoned count stay.
void LoopbackHttpServer::clearRequests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

} // namespace testsupport
