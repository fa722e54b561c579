#include "server/ServiceHttp.h"

#include "server/PingAcknowledgements.h"
#include "server/SocketCounts.h"
#include "server/SlowTurns.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/LongLived.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <list>
#include <linux/sockios.h>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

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
// What a closing connection still reads of its peer, so that its close sends no
// reset while the peer is sending (Session::shut).
constexpr size_t kLingerBytes = 1024 * 1024;
constexpr std::chrono::seconds kLingerTime{2};

// Closes a socket refused at once, with its short answer written: what the peer
// had sent by now is read first (up to kLingerBytes, without waiting), so that
// the close sends no reset, which would drop the answer the kernel has not sent
// yet. Nothing waits here: a service without room holds no socket longer.
void closeTakingWhatArrived(tcp::socket& socket)
{
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.non_blocking(true, ignored);
    char scratch[16 * 1024];
    for (size_t taken = 0; taken < kLingerBytes;) {
        beast::error_code code;
        const size_t n = socket.read_some(asio::buffer(scratch), code);
        if (code || n == 0)
            break;
        taken += n;
    }
    socket.close(ignored);
}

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

// The request line and headers (readHead adds the body); the fields are parsed
// apart (parseFields), once the site has checked the ones it needs first.
template<typename Body>
ServiceRequest readHeader(const http::request<Body>& message)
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
    return request;
}

ServiceRequest readHead(http::request<http::string_body>&& message)
{
    ServiceRequest request = readHeader(message);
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

// A body written to disk, read as walkMultipart reads a body in memory: in
// pieces, never whole.
class SpooledBody {
public:
    SpooledBody(const std::string& path, std::uint64_t size) : in_(path, std::ios::binary), size_(size) { }
    bool good() const { return static_cast<bool>(in_); }
    size_t find(const std::string& needle, size_t from = 0) const
    {
        // Pieces that overlap by needle.size() - 1 bytes, so that no match falls between two.
        constexpr size_t kPiece = 64 * 1024;
        for (size_t at = from; at < size_; at += kPiece) {
            const std::string piece = substr(at, kPiece + needle.size() - 1);
            const size_t found = piece.find(needle);
            if (found != std::string::npos)
                return at + found;
            if (at + piece.size() >= size_)
                break;
        }
        return std::string::npos;
    }
    int compare(size_t at, size_t count, const char* text) const { return substr(at, count).compare(text); }
    std::string substr(size_t at, size_t count) const
    {
        if (at >= size_)
            return {};
        std::string bytes(std::min<std::uint64_t>(count, size_ - at), '\0');
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in_.gcount())));
        return bytes;
    }

private:
    mutable std::ifstream in_;
    std::uint64_t size_;
};

// Walks the parts of a multipart body, handing each part (its content left
// empty) with where its content lies in `body`; false as parseMultipart.
template<typename Body, typename Visit>
bool walkMultipart(const std::string& contentType, const Body& body, size_t maxParts, Visit visit)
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
        // A part's headers are a few lines: a longer block is no part (and is never read whole).
        if (headersEnd == std::string::npos || headersEnd - at > kHeaderLimit)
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

std::string UploadPart::head(size_t count) const
{
    if (spoolPath.empty())
        return content.substr(0, count);
    std::ifstream in(spoolPath, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(spoolOffset));
    std::string bytes(std::min<std::uint64_t>(count, spoolLength), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

bool UploadPart::writeTo(const std::string& path) const
{
    if (spoolPath.empty())
        return platform::FileSystem::writeAtomically(path, content, 0644);
    // Piece by piece: a film is never in memory whole.
    return platform::FileSystem::writeAtomically(
        path,
        [this](const platform::FileSystem::Put& put) {
            std::ifstream in(spoolPath, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(spoolOffset));
            std::vector<char> piece(64 * 1024);
            for (std::uint64_t left = spoolLength; left > 0;) {
                in.read(piece.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(left, piece.size())));
                const auto got = static_cast<size_t>(std::max<std::streamsize>(0, in.gcount()));
                if (got == 0 || !put({piece.data(), got}))
                    return false;
                left -= got;
            }
            return true;
        },
        0644);
}

namespace {

enum class SpooledRead { Read, Broken, NoRoom };

// The fields and file parts of a multipart body on disk: text fields read into
// memory (`textLimit` bytes of them in all), file parts left where they lie.
// With `only`, just the text fields it names (query items too), and no file parts.
// Before each text field is read, `hold` is asked for the text bytes read by then
// with it: when it has no room for them (false), nothing more is read (NoRoom).
SpooledRead parseSpooledFields(ServiceRequest& request, const std::string& path, std::uint64_t size,
    size_t formFields, std::uint64_t textLimit, const std::function<bool(std::uint64_t)>& hold,
    const std::vector<std::string>* only = nullptr)
{
    const auto wanted = [&](const std::string& name) {
        return !only || std::find(only->begin(), only->end(), name) != only->end();
    };
    for (const auto& [name, value] : request.query)
        if (wanted(name))
            request.fields[name] = value;
    SpooledBody body(path, size);
    if (!body.good())
        return SpooledRead::Broken;
    std::uint64_t text = 0;
    bool room = true;
    const bool whole = walkMultipart(
        request.contentType, body, formFields, [&](UploadPart part, size_t at, size_t length) {
            if (part.fileName.empty()) {
                if (!wanted(part.name))
                    return;
                text += length;
                room = room && (text > textLimit || hold(text));
                if (text <= textLimit && room)
                    request.fields[part.name] = body.substr(at, length);
                return;
            }
            if (only)
                return;
            part.spoolPath = path;
            part.spoolOffset = at;
            part.spoolLength = length;
            request.files.push_back(std::move(part));
        });
    if (!whole || text > textLimit)
        return SpooledRead::Broken;
    return room ? SpooledRead::Read : SpooledRead::NoRoom;
}

} // namespace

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
    // The bytes end here, as a connection that closes; the parser may be told
    // so only once it has been given some (no bytes at all are no request).
    if (raw.empty())
        code = http::error::partial_message;
    else if (!parser.is_done() && (!code || code == http::error::need_more)) {
        code = {};
        parser.put_eof(code);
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

namespace {

// How a connection's transfer (a request's body, a reply) moves. Written on the
// connection's strand alone; read under the server's lock to choose who yields,
// so each figure is an atomic and a reading may be a step behind.
class Pace {
public:
    using Clock = std::chrono::steady_clock;

    // A transfer begins: what came before it says nothing of it.
    void start(Clock::time_point now)
    {
        windowStart_ = now.time_since_epoch().count();
        windowBytes_ = 0;
        lastBytes_ = 0;
        lastLength_ = 0;
    }
    // `bytes` moved now. False when a whole stretch of `interval` went by with
    // fewer than `floor` bytes moved in it: the transfer makes no progress.
    bool moved(std::uint64_t bytes, Clock::time_point now, Clock::duration interval, std::uint64_t floor)
    {
        const std::uint64_t inWindow = windowBytes_ += bytes;
        const Clock::rep elapsed = now.time_since_epoch().count() - windowStart_;
        if (elapsed < interval.count())
            return true;
        lastBytes_ = inWindow;
        lastLength_ = elapsed;
        windowStart_ = now.time_since_epoch().count();
        windowBytes_ = 0;
        return inWindow >= floor;
    }
    // The bytes it moves in `interval`, over the last stretch and the one under
    // way: a transfer that has stopped moving falls as its stretch grows.
    std::uint64_t perInterval(Clock::time_point now, Clock::duration interval) const
    {
        const Clock::rep length
            = std::max<Clock::rep>(lastLength_ + now.time_since_epoch().count() - windowStart_,
                Clock::duration(std::chrono::milliseconds(1)).count());
        const double bytes = static_cast<double>(lastBytes_ + windowBytes_);
        return static_cast<std::uint64_t>(
            bytes * static_cast<double>(interval.count()) / static_cast<double>(length));
    }

private:
    std::atomic<Clock::rep> windowStart_{0};
    std::atomic<std::uint64_t> windowBytes_{0};
    std::atomic<std::uint64_t> lastBytes_{0};
    std::atomic<Clock::rep> lastLength_{0};
};

// One request's bytes taken from a budget shared by everyone (the bodies' in
// memory, the spool's on disk), under the server's lock. Its holder is whose
// share it counts in: the user its connection (or its envelope) proved, else
// its address. A user's claim is the user's own and never yields to another
// holder. An anonymous one, while its bytes are still coming or its request
// waits for its turn, yields them when a newcomer needs room and its holder is
// beyond its fair share (or the newcomer is a signed-in user's), the one that
// moves least first; once its request is being answered, it holds.
struct ByteClaim {
    std::string holder; // "user:<id>", "net:<id>" or "peer:<address>"
    std::string peer;
    std::uint64_t bytes = 0;
    bool anonymous = false; // its holder is its address
    bool firm = false; // being answered: no longer yields
    bool yielded = false; // gave its bytes up: its request ends with a 503
    const Pace* pace = nullptr; // how its connection's transfer moves
    std::function<void()> tell; // called under the server's lock when it yields: only posts
};

// Makes room for `more` bytes of `claim` among the claims of `claims` that are
// `inScope` (its own among them), `capacity` bytes between them: each holder
// (the claim's among them) has an equal share. While the room is short, an
// anonymous claim that can still yield gives its bytes up (`yield` takes it
// out): of the holders beyond their share, the claim that moves least; for a
// signed-in user's claim, any anonymous one when none is beyond its share.
// False, and nothing more yields, when an anonymous claim's holder would pass
// its share or nobody can give room: then the claim's request is the one
// refused.
template<typename InScope, typename Yield>
bool roomFairly(const std::list<ByteClaim*>& claims, const ByteClaim& claim, std::uint64_t more,
    std::uint64_t capacity, InScope inScope, Yield yield, std::chrono::steady_clock::duration interval)
{
    const auto now = std::chrono::steady_clock::now();
    const auto pace = [&](const ByteClaim& c) { return c.pace ? c.pace->perInterval(now, interval) : 0; };
    while (true) {
        std::map<std::string_view, std::uint64_t> held;
        std::uint64_t total = 0;
        for (const ByteClaim* c : claims)
            if (inScope(*c)) {
                held[c->holder] += c->bytes;
                total += c->bytes;
            }
        if (total + more <= capacity)
            return true;
        held.try_emplace(claim.holder, 0);
        const std::uint64_t share = capacity / held.size();
        if (claim.anonymous && held[claim.holder] + more > share)
            return false;
        ByteClaim* from = nullptr;
        bool fromBeyond = false;
        for (ByteClaim* c : claims) {
            if (!inScope(*c) || c->firm || !c->anonymous || c->holder == claim.holder)
                continue;
            const bool beyond = held[c->holder] > share;
            if (!beyond && claim.anonymous)
                continue;
            if (!from || (beyond && !fromBeyond) || (beyond == fromBeyond && pace(*c) < pace(*from))) {
                from = c;
                fromBeyond = beyond;
            }
        }
        if (!from)
            return false;
        yield(*from);
    }
}

} // namespace

struct ServiceHttp::Impl : std::enable_shared_from_this<ServiceHttp::Impl> {
    asio::io_context context;
    int threadCount;
    ServiceLimits limits;
    SlowTurns slowTurns;
    std::vector<std::thread> threads;
    mutable std::mutex mutex;
    bool stopped = false;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    // What stop() closes: each entry erased by its owner's end (~Socket, ~Session).
    std::list<std::weak_ptr<WebSocketPeer>> peers;
    std::list<std::weak_ptr<beast::tcp_stream>> streams;

    struct Socket;
    struct Session;
    class Connection;
    class BodyBudget;

    // Objects taken from weak pointers while `mutex` is held. A connection's or a
    // socket's destructor takes `mutex`: when its session lets go meanwhile, the
    // pointer taken here is its last owner, and were it released under the lock,
    // the thread would wait on itself for good. So they are kept here, declared
    // before the lock, and released after it.
    template<typename T>
    class Pinned {
    public:
        T* lock(const std::weak_ptr<T>& weak)
        {
            auto strong = weak.lock();
            if (!strong)
                return nullptr;
            held_.push_back(std::move(strong));
            return held_.back().get();
        }

    private:
        std::vector<std::shared_ptr<T>> held_;
    };

    // Under `mutex`:
    std::map<std::string, size_t> connectionsByPeer;
    size_t connections = 0;
    size_t anonymous = 0; // connections that have not carried a signed-in request
    std::list<std::weak_ptr<Connection>> live; // oldest first; each erased by its connection's end
    std::map<std::string, size_t> connectionsByUser; // HTTP connections that proved the user
    std::map<std::string, size_t> socketsByUser; // web sockets signed in as the user
    size_t unsignedSockets = 0;
    std::map<std::string, size_t> unsignedByPeer;
    // Oldest first; each erased when its socket signs in, is evicted or ends. A
    // weak pointer holds the block its socket was made in (make_shared): an
    // entry left behind would keep a whole socket's memory.
    std::list<std::weak_ptr<Socket>> unsignedList;
    std::map<std::string, size_t> bufferedByPeer; // anonymous bodies by address
    std::map<std::string, size_t> bufferedByUser; // signed-in users' bodies by user
    std::list<ByteClaim*> bodyClaims; // of `bufferedBytes`, each with bytes
    std::list<ByteClaim*> spoolClaims; // of `spooled`, each with bytes
    std::uint64_t spooled = 0;
    std::uint64_t spooledAnonymous = 0; // of `spooled`
    std::map<std::string, std::uint64_t> spooledByPeer; // anonymous films by address
    std::map<std::string, std::uint64_t> spooledByUser;

    std::atomic<size_t> bufferedBytes{0};
    ServiceHttpCounters counters;
    std::function<void(const std::string& kind, const std::string& line, const std::string& address)> log;

    Impl(int threads, ServiceLimits limits)
        : threadCount(threads), limits(limits), slowTurns(static_cast<size_t>(std::max(1, limits.workers)))
    {
    }

    // The stretch within which a transfer must move ServiceLimits::progressBytes.
    std::chrono::steady_clock::duration progressInterval() const
    {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(limits.progressSeconds));
    }

    void accept(tcp::acceptor& acceptor, std::shared_ptr<Site> site, std::chrono::milliseconds backoff);
    // Takes `length` bytes of the spool for `claim` (its holder, peer and
    // anonymity set), or false when no room can be made fairly; and gives a
    // claim's bytes back (under `mutex`).
    bool takeSpoolLocked(ByteClaim& claim, std::uint64_t length);
    void giveBackSpoolLocked(ByteClaim& claim);
    size_t idleCount() const;
    // A place among the web sockets that have not signed in, made by closing the
    // oldest such socket (of the same address when it holds its share) if need be;
    // false when none can be made.
    bool takeUnsignedPlace(const std::shared_ptr<Socket>& socket);
    void leaveUnsignedPlace(Socket& socket);
    void leaveUnsignedPlaceLocked(Socket& socket);
    ServiceHttpHoldings holdings() const;
    // Every line here is one a peer can cause as often as it likes: told with its
    // kind and the address it names, which the console keeps to a rate.
    void tell(const std::string& kind, const std::string& line, const std::string& address = {}) const
    {
        if (log)
            log(kind, line, address);
    }
};

// One open connection counted against the limits, for as long as it lives (or
// until it is closed to make room for another).
class ServiceHttp::Impl::Connection {
public:
    // Nothing when the service or this peer has no room for another connection
    // and no holder beyond its fair share can make it. Beyond the anonymous share,
    // when nobody in it can yield, the connection is on probation: it is served
    // only if its requests claim a signed-in user.
    static std::shared_ptr<Connection> open(const std::shared_ptr<Impl>& server, const std::string& peer)
    {
        // Declared before the lock, so released after it: see Impl::Pinned.
        Pinned<Connection> pinned;
        std::lock_guard lock(server->mutex);
        const std::string newcomer = addressHolder(peer);
        const auto mine = [&] {
            auto found = server->connectionsByPeer.find(peer);
            return found == server->connectionsByPeer.end() ? size_t(0) : found->second;
        };
        // An address's places are shared among its own holders (the users who
        // proved themselves from it, and its connections that proved nobody), the
        // service's among everyone's, the anonymous share among addresses.
        if (mine() >= server->limits.connectionsPerPeer
            && !yieldFairly(*server, pinned, server->limits.connectionsPerPeer, newcomer,
                [&](const Connection& c) { return c.peer_ == peer; }))
            return nullptr;
        if (server->connections >= server->limits.connections
            && !yieldFairly(*server, pinned, server->limits.connections, newcomer, [](const Connection&) { return true; }))
            return nullptr;
        const size_t anonymousShare = server->limits.connections
            - std::min(server->limits.signedInConnections, server->limits.connections / 4);
        bool probation = false;
        if (server->anonymous >= anonymousShare)
            probation = !yieldFairly(
                *server, pinned, anonymousShare, newcomer, [](const Connection& c) { return c.anonymous_; });
        auto connection = std::shared_ptr<Connection>(new Connection(server, peer));
        connection->probation_ = probation;
        connection->anonymous_ = !probation;
        server->anonymous += probation ? 0 : 1;
        ++server->connectionsByPeer[peer];
        ++server->connections;
        connection->liveEntry_ = server->live.insert(server->live.end(), connection);
        return connection;
    }
    ~Connection()
    {
        std::lock_guard lock(server_->mutex);
        releaseLocked();
        server_->live.erase(liveEntry_);
    }
    const std::string& peer() const { return peer_; }
    // How to close the connection from elsewhere (to make room); posted to its strand.
    void setCloser(std::function<void()> closer)
    {
        std::lock_guard lock(server_->mutex);
        closer_ = std::move(closer);
    }
    // Waiting for a request with nothing of it received yet (idle), or not. False
    // when it has been closed to make room meanwhile.
    bool setIdle(bool idle)
    {
        std::lock_guard lock(server_->mutex);
        answered_ = false;
        idle_ = idle && !released_;
        idleSince_ = std::chrono::steady_clock::now();
        return !released_;
    }
    // It carried a request of the signed-in `user` (or is a web socket signed in
    // as the user): it leaves the anonymous share and its probation, and counts
    // among the user's connections (or sockets), closing the user's oldest of
    // that kind when the user holds its cap of them.
    void markSignedIn(const std::string& user, bool socket)
    {
        Pinned<Connection> pinned;
        std::lock_guard lock(server_->mutex);
        if (released_)
            return;
        if (anonymous_)
            --server_->anonymous;
        anonymous_ = false;
        probation_ = false;
        if (user_ == user && socket_ == socket)
            return;
        leaveUserLocked();
        claimed_.clear();
        auto& held = socket ? server_->socketsByUser : server_->connectionsByUser;
        const size_t cap = std::max<size_t>(1,
            socket ? server_->limits.webSocketsPerUser : server_->limits.connectionsPerUser);
        const auto same
            = [&](const Connection& c) { return c.user_ == user && c.socket_ == socket && &c != this; };
        while (held[user] >= cap
            && evictOwn(*server_, pinned, same, server_->counters.userConnectionsClosed)) { }
        user_ = user;
        holder_ = user;
        socket_ = socket;
        ++held[user];
    }
    // The envelope in the address of the request under way claims `user` (its
    // head was admitted, and its token is live): until the request ends, its
    // connection is the user's, out of the anonymous share, and a transfer of
    // it never yields to another holder. It counts among the user's connections
    // (and may close the user's own) only once a request proves the user.
    void claim(const std::string& user)
    {
        std::lock_guard lock(server_->mutex);
        if (released_ || !user_.empty() || user.empty())
            return;
        claimed_ = user;
        holder_ = user;
        if (anonymous_)
            --server_->anonymous;
        anonymous_ = false;
    }
    // The request that claimed a user ended without proving it: the connection is its address's again.
    void endClaim()
    {
        std::lock_guard lock(server_->mutex);
        if (claimed_.empty())
            return;
        claimed_.clear();
        if (released_ || !user_.empty())
            return;
        holder_ = addressHolder(peer_);
        if (!probation_ && !anonymous_) {
            anonymous_ = true;
            ++server_->anonymous;
        }
    }
    // Its request under way is answered: what is left of it is the answer going
    // out, which a close to make room lets finish (until its next request).
    void setAnswered()
    {
        std::lock_guard lock(server_->mutex);
        answered_ = true;
    }
    // A body is coming or a reply going (true), or neither: a signed-in user's
    // transfer never yields its place to another holder.
    void setTransferring(bool transferring)
    {
        std::lock_guard lock(server_->mutex);
        transferring_ = transferring;
    }
    Pace& pace() { return pace_; }
    const Pace& pace() const { return pace_; }
    bool idle() const { return idle_; } // under the server's lock
    // Whose share its place is of (under the server's lock): its user once proved, else its address.
    const std::string& holder() const { return holder_; }
    // Its place is its address's: it has neither proved nor claimed a user.
    bool anonymousHolder() const
    {
        std::lock_guard lock(server_->mutex);
        return holder_.rfind("peer:", 0) == 0;
    }
    bool probation() const
    {
        std::lock_guard lock(server_->mutex);
        return probation_;
    }
    // Still holding its place (not closed to make room for another).
    bool holdsPlace() const
    {
        std::lock_guard lock(server_->mutex);
        return !released_;
    }

private:
    Connection(std::shared_ptr<Impl> server, std::string peer)
        : server_(std::move(server)), peer_(std::move(peer)), holder_(addressHolder(peer_))
    {
    }

    static std::string addressHolder(const std::string& peer) { return "peer:" + peer; }

    // Makes room among the connections `inScope` (under the server's lock), which
    // share `places`: their holders, the newcomer's address among them, each have
    // an equal share, and a place of a holder beyond it yields: an idle one (of
    // the holder holding most, idle longest) if any, else the busy one that moves
    // least. A signed-in user's transfer under way never yields to another
    // holder. When nobody is beyond, the newcomer's address yields one of its own
    // if it holds any there. False when no place could be made.
    template<typename InScope>
    static bool yieldFairly(
        Impl& server, Pinned<Connection>& pinned, size_t places, const std::string& newcomer, InScope inScope)
    {
        std::vector<Connection*> scope; // oldest first
        std::map<std::string_view, size_t> held;
        for (const auto& weak : server.live) {
            Connection* c = pinned.lock(weak);
            if (!c || c->released_ || !inScope(*c))
                continue;
            scope.push_back(c);
            ++held[c->holder_];
        }
        held.try_emplace(newcomer, 0);
        const size_t share = places / held.size();
        size_t most = 0;
        for (const auto& [holder, count] : held)
            most = std::max(most, count);
        const bool beyondAny = most > share;
        if (!beyondAny && held[newcomer] == 0)
            return false;
        const auto from = [&](const Connection& c) {
            return beyondAny ? held[c.holder_] > share : c.holder_ == newcomer;
        };
        Connection* victim = pickVictim(server, scope, from, held);
        if (!victim)
            return false;
        auto& counted = victim->idle_ ? server.counters.idleConnectionsClosed
            : victim->user_.empty()   ? server.counters.anonymousConnectionsClosed
                                      : server.counters.provenConnectionsYielded;
        victim->yieldLocked(counted);
        return true;
    }

    // Of the connections of `scope` that are `wanted` and may yield (a signed-in
    // user's transfer under way holds), an idle one, of the holder holding most
    // by `held` (when given) and idle longest; else the busy one that moves
    // least. Nothing when none may yield.
    template<typename Wanted>
    static Connection* pickVictim(const Impl& server, const std::vector<Connection*>& scope, Wanted wanted,
        std::map<std::string_view, size_t>& held)
    {
        const auto now = Pace::Clock::now();
        const auto interval = server.progressInterval();
        Connection* idle = nullptr;
        Connection* busy = nullptr;
        std::uint64_t busyPace = 0;
        for (Connection* c : scope) {
            if (!wanted(*c))
                continue;
            if (c->idle_) {
                if (!idle || held[c->holder_] > held[idle->holder_]
                    || (held[c->holder_] == held[idle->holder_] && c->idleSince_ < idle->idleSince_))
                    idle = c;
                continue;
            }
            if (c->transferring_ && c->holder_.rfind("peer:", 0) != 0)
                continue; // a signed-in user's transfer
            const std::uint64_t pace = c->pace_.perInterval(now, interval);
            if (!busy || pace < busyPace) {
                busy = c;
                busyPace = pace;
            }
        }
        return idle ? idle : busy;
    }

    // Closes one of the user's own connections among those `wanted` (under the
    // server's lock) to make room for its newest, counting it in `closed`: the
    // oldest whose closing loses nothing (idle, or its last request answered
    // and the answer going out, which it still gives whole), else the one that
    // moves least, its transfers included. An answer the peer has read may
    // still be going out here, for the instant before its writer learns it is
    // done: the connection is judged by the request it is on, not by that
    // instant. False when there is none. The connections it looks at stay in
    // `pinned` until the lock is let go.
    template<typename Wanted>
    static bool evictOwn(Impl& server, Pinned<Connection>& pinned, Wanted wanted, std::atomic<long>& closed)
    {
        const auto now = Pace::Clock::now();
        const auto interval = server.progressInterval();
        Connection* victim = nullptr;
        std::uint64_t victimPace = 0;
        bool victimQuiet = false;
        for (const auto& weak : server.live) { // oldest first
            Connection* c = pinned.lock(weak);
            if (!c || c->released_ || !wanted(*c))
                continue;
            const bool quiet = c->idle_ || c->answered_;
            const std::uint64_t pace = quiet ? 0 : c->pace_.perInterval(now, interval);
            const bool better
                = !victim || (quiet && !victimQuiet) || (!quiet && !victimQuiet && pace < victimPace);
            if (better) {
                victim = c;
                victimPace = pace;
                victimQuiet = quiet;
            }
        }
        if (!victim)
            return false;
        victim->yieldLocked(closed);
        return true;
    }
    // Gives up the place at once (under the server's lock) and has the
    // connection closed: after the answer it is being given, else now.
    void yieldLocked(std::atomic<long>& counted)
    {
        releaseLocked();
        ++counted;
        if (closer_)
            closer_();
    }
    void releaseLocked()
    {
        if (std::exchange(released_, true))
            return;
        idle_ = false;
        --server_->connections;
        if (anonymous_)
            --server_->anonymous;
        leaveUserLocked();
        auto found = server_->connectionsByPeer.find(peer_);
        if (found != server_->connectionsByPeer.end() && --found->second == 0)
            server_->connectionsByPeer.erase(found);
    }
    void leaveUserLocked()
    {
        if (user_.empty())
            return;
        auto& held = socket_ ? server_->socketsByUser : server_->connectionsByUser;
        auto found = held.find(user_);
        if (found != held.end() && --found->second == 0)
            held.erase(found);
        user_.clear();
        holder_ = addressHolder(peer_);
    }

    std::shared_ptr<Impl> server_;
    std::string peer_;
    // Under the server's lock:
    bool idle_ = false;
    bool answered_ = false; // its request answered, the answer going out
    std::chrono::steady_clock::time_point idleSince_;
    bool anonymous_ = true;
    bool probation_ = false;
    bool released_ = false;
    std::string user_; // the signed-in user it proved, "" until then
    std::string claimed_; // the user the request under way claims, "" for none
    std::string
        holder_; // whose share its place is of: its user once proved or claimed, else "peer:<address>"
    bool transferring_ = false; // a body coming or a reply going
    bool socket_ = false; // counted among the user's web sockets rather than its connections
    std::function<void()> closer_;
    std::list<std::weak_ptr<Connection>>::iterator liveEntry_; // its entry in the server's `live`
    Pace pace_; // of its transfer under way, or its last
};

// Bytes of request bodies received, taken from the service's budget (and the
// address's share of it, or the signed-in user's) as they arrive, or a
// signed-in user's whole announced body at its head, and given back when the
// request has been answered. At a full budget, or a full share of the address,
// the bytes come from an anonymous holder beyond its fair share (roomFairly): a
// body still coming, or a request waiting for its turn, yields and its request
// is refused. A signed-in user's body never yields; beyond the user's own share
// it is the one refused.
class ServiceHttp::Impl::BodyBudget {
public:
    BodyBudget(Impl& server, std::shared_ptr<Connection> connection)
        : server_(server), connection_(std::move(connection))
    {
        claim_.peer = connection_->peer();
        claim_.pace = &connection_->pace();
    }
    ~BodyBudget() { release(); }
    void setTell(std::function<void()> tell)
    {
        std::lock_guard lock(server_.mutex);
        claim_.tell = std::move(tell);
    }
    // Holds `bytes` in all (more than before, or as before); false when the
    // budget has no room, or the bytes held have been given up to make room.
    bool grow(size_t bytes)
    {
        std::lock_guard lock(server_.mutex);
        if (claim_.yielded)
            return false;
        if (bytes <= claim_.bytes)
            return true;
        const std::uint64_t more = bytes - claim_.bytes;
        if (claim_.bytes == 0) {
            claim_.holder = connection_->holder();
            claim_.anonymous = claim_.holder.rfind("peer:", 0) == 0;
        }
        const auto yield = [this](ByteClaim& other) {
            takeOutLocked(server_, other);
            other.yielded = true;
            ++server_.counters.bodiesYielded;
            if (other.tell)
                other.tell();
        };
        const auto heldIn = [](const std::map<std::string, size_t>& map, const std::string& key) {
            auto found = map.find(key);
            return found == map.end() ? size_t(0) : found->second;
        };
        const auto interval = server_.progressInterval();
        if (!claim_.anonymous) {
            // The user's own share is its own: beyond it nobody else's yields.
            if (heldIn(server_.bufferedByUser, claim_.holder) + more
                > server_.limits.bufferedBodyBytesPerUser)
                return false;
        } else if (heldIn(server_.bufferedByPeer, claim_.peer) + more
                > server_.limits.bufferedBodyBytesPerPeer
            && !roomFairly(
                server_.bodyClaims, claim_, more, server_.limits.bufferedBodyBytesPerPeer,
                [&](const ByteClaim& c) { return c.anonymous && c.peer == claim_.peer; }, yield, interval))
            return false;
        if (server_.bufferedBytes + more > server_.limits.bufferedBodyBytes
            && !roomFairly(
                server_.bodyClaims, claim_, more, server_.limits.bufferedBodyBytes,
                [](const ByteClaim&) { return true; }, yield, interval))
            return false;
        if (claim_.bytes == 0)
            server_.bodyClaims.push_back(&claim_);
        (claim_.anonymous ? server_.bufferedByPeer[claim_.peer] : server_.bufferedByUser[claim_.holder])
            += more;
        server_.bufferedBytes += more;
        claim_.bytes += more;
        return true;
    }
    // The request is being answered: its bytes hold from now on. False when they
    // have been given up to make room meanwhile.
    bool firm()
    {
        std::lock_guard lock(server_.mutex);
        claim_.firm = !claim_.yielded;
        return claim_.firm;
    }
    bool yielded() const
    {
        std::lock_guard lock(server_.mutex);
        return claim_.yielded;
    }
    void release()
    {
        std::lock_guard lock(server_.mutex);
        takeOutLocked(server_, claim_);
        claim_.firm = false;
        claim_.yielded = false;
    }

private:
    static void takeOutLocked(Impl& server, ByteClaim& claim)
    {
        if (claim.bytes == 0)
            return;
        server.bodyClaims.remove(&claim);
        server.bufferedBytes -= claim.bytes;
        auto& byHolder = claim.anonymous ? server.bufferedByPeer : server.bufferedByUser;
        auto found = byHolder.find(claim.anonymous ? claim.peer : claim.holder);
        if (found != byHolder.end() && (found->second -= claim.bytes) == 0)
            byHolder.erase(found);
        claim.bytes = 0;
    }

    Impl& server_;
    std::shared_ptr<Connection> connection_;
    ByteClaim claim_; // under the server's lock
};

// A web-socket connection: reads frames one after another, writes queued frames in
// order. A peer that lets its queue grow beyond the bound is closed, as is one
// that answers neither frames nor pings for the idle time. The frame being
// written is owned by its write until the write ends, whatever ends the socket
// meanwhile; each frame's sender learns whether the peer's program read it
// (send with `written`): such a frame is followed by a Ping, and counts as read
// once the Pong of that Ping or a later one comes back (PingAcknowledgements).
// At most ServiceLimits::webSocketUnacknowledgedFrames of them are outstanding
// at once: the next waits in the queue, which stays bounded. A peer that reads
// but answers no Ping is closed once it has made no progress for
// webSocketAcknowledgementSeconds: no Pong telling a frame read, and no frame of
// its own read (its Pongs wait behind those).
struct ServiceHttp::Impl::Socket : WebSocketPeer, std::enable_shared_from_this<Socket> {
    Socket(std::shared_ptr<Impl> server, std::shared_ptr<Site> site, beast::tcp_stream stream,
        std::shared_ptr<Connection> connection)
        : server(std::move(server)),
          site(std::move(site)),
          ws(std::move(stream)),
          connection(std::move(connection))
    {
    }
    // A socket the service stopped under, which never ended, leaves nothing behind either.
    ~Socket()
    {
        std::lock_guard lock(server->mutex);
        server->leaveUnsignedPlaceLocked(*this);
        if (peerEntry)
            server->peers.erase(*peerEntry);
    }

    std::shared_ptr<Impl> server;
    std::shared_ptr<Site> site;
    websocket::stream<beast::tcp_stream> ws;
    std::shared_ptr<Connection> connection;
    beast::flat_buffer buffer;
    struct Frame {
        std::string text;
        std::function<void(bool)> written; // may be empty
    };
    std::deque<Frame> outgoing; // not yet being written
    bool writing = false;
    size_t queuedBytes = 0; // of `outgoing` and the frame being written
    bool ended = false;
    // Under the server's lock: among the unsigned sockets (Impl::takeUnsignedPlace),
    // at `unsignedEntry` of their list; and its entry among the peers stop() closes.
    bool counted = false;
    std::list<std::weak_ptr<Socket>>::iterator unsignedEntry;
    std::optional<std::list<std::weak_ptr<WebSocketPeer>>::iterator> peerEntry;
    std::optional<asio::steady_timer> signInDeadline;
    PingAcknowledgements pings; // the frames written with a sender to tell, not yet told
    std::optional<asio::steady_timer> acknowledgementDeadline; // armed while frames are outstanding

    bool stillUnsigned()
    {
        std::lock_guard lock(server->mutex);
        return counted;
    }

    void markSignedIn(const std::string& user) override
    {
        asio::post(ws.get_executor(), [self = shared_from_this(), user] {
            if (self->ended)
                return;
            self->server->leaveUnsignedPlace(*self);
            self->connection->markSignedIn(user, true);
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
            if (code || self->ended || !self->stillUnsigned())
                return;
            ++self->server->counters.unsignedSocketsClosed;
            self->server->tell("unsigned socket closed",
                "closed a web socket of " + self->connection->peer() + " that did not sign in",
                self->connection->peer());
            self->drop();
        });
        ws.read_message_max(server->limits.webSocketMessageBytes);
        // Pongs come within a read, in the order the peer read our frames. (The
        // stream owns this callback, hence no owning pointer to the socket.)
        ws.control_callback([this](websocket::frame_type kind, beast::string_view payload) {
            if (kind == websocket::frame_type::pong)
                ponged(payload);
        });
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
                self->server->tell("idle socket closed",
                    "closed an idle web socket of " + self->connection->peer(), self->connection->peer());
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
                    self->server->tell(
                        "web-socket frame failed", "a web-socket frame failed: " + std::string(error.what()));
                } catch (...) {
                    ++self->server->counters.failedRequests;
                    self->server->tell("web-socket frame failed", "a web-socket frame failed");
                }
            }
            // The peer's Pongs come after what it sent before them, which is read
            // first: a peer whose frames keep the service reading has not stopped
            // answering, however long the service takes over them.
            if (!self->ended && self->pings.outstanding() > 0)
                self->awaitProgress();
            self->read();
        });
    }

    void send(std::string text) override { send(std::move(text), nullptr); }

    void send(std::string text, std::function<void(bool)> written) override
    {
        asio::post(ws.get_executor(),
            [self = shared_from_this(), frame = Frame{std::move(text), std::move(written)}]() mutable {
                if (self->ended) {
                    if (frame.written)
                        frame.written(false);
                    return;
                }
                if (self->queuedBytes + frame.text.size() > self->server->limits.webSocketQueueBytes) {
                    // A peer that does not read would hold every frame sent to it in memory.
                    ++self->server->counters.slowConsumersClosed;
                    self->server->tell("slow socket closed",
                        "closed a web socket of " + self->connection->peer() + " that does not read",
                        self->connection->peer());
                    self->drop();
                    if (frame.written)
                        frame.written(false);
                    return;
                }
                self->queuedBytes += frame.text.size();
                self->outgoing.push_back(std::move(frame));
                if (!self->writing)
                    self->write();
            });
    }

    // Writes the oldest queued frame: the write owns it until its handler runs. A
    // frame with a sender to tell waits while the window of outstanding ones is
    // full; once written, its Ping follows before anything else.
    void write()
    {
        if (outgoing.front().written && pings.outstanding() >= server->limits.webSocketUnacknowledgedFrames)
            return;
        writing = true;
        auto frame = std::make_shared<Frame>(std::move(outgoing.front()));
        outgoing.pop_front();
        ws.text(true);
        ws.async_write(asio::buffer(frame->text),
            [self = shared_from_this(), frame](beast::error_code code, std::size_t) {
                self->queuedBytes -= frame->text.size();
                if (code || self->ended) {
                    self->writing = false;
                    // The socket ends before its sender hears, so that it sends nothing more here.
                    self->end();
                    if (frame->written)
                        frame->written(false);
                    return;
                }
                if (!frame->written)
                    return self->wrote();
                if (self->pings.outstanding() == 0)
                    self->awaitProgress();
                self->ws.async_ping(websocket::ping_data(self->pings.wrote(std::move(frame->written))),
                    [self](beast::error_code code) {
                        if (code)
                            return self->end();
                        self->wrote();
                    });
            });
    }

    // A write (and its Ping) ended: the next frame goes out.
    void wrote()
    {
        writing = false;
        if (!ended && !outgoing.empty())
            write();
    }

    // A Pong: the frames it proves read are told so, and the window opens again.
    void ponged(beast::string_view payload)
    {
        auto read = pings.ponged(std::string_view(payload.data(), payload.size()));
        if (read.empty())
            return;
        if (pings.outstanding() > 0)
            awaitProgress();
        else if (acknowledgementDeadline)
            acknowledgementDeadline->cancel();
        tell(std::move(read), true);
        // Called within the stream's read: the next write starts on a later turn.
        if (!writing)
            asio::post(ws.get_executor(), [self = shared_from_this()] {
                if (!self->writing && !self->ended && !self->outgoing.empty())
                    self->write();
            });
    }

    static void tell(std::vector<PingAcknowledgements::Told> told, bool read)
    {
        for (auto& sender : told)
            if (sender)
                sender(read);
    }

    // A peer that reads but answers none of our Pings would hold its frames (and
    // their senders) for good: it is closed when no Pong has told anything read
    // for the whole time (each one that does starts it again, as does each frame
    // of the peer's read meanwhile).
    void awaitProgress()
    {
        if (!acknowledgementDeadline)
            acknowledgementDeadline.emplace(ws.get_executor());
        acknowledgementDeadline->expires_after(std::chrono::milliseconds(
            static_cast<long long>(server->limits.webSocketAcknowledgementSeconds * 1000)));
        acknowledgementDeadline->async_wait([self = shared_from_this()](beast::error_code code) {
            // A wait that had run out before it was armed again, while a frame was being
            // handled, is answered too late to be cancelled: its deadline is gone.
            if (code || self->ended || self->pings.outstanding() == 0
                || self->acknowledgementDeadline->expiry() > asio::steady_timer::clock_type::now())
                return;
            ++self->server->counters.unacknowledgingSocketsClosed;
            self->server->tell("unacknowledging socket closed",
                "closed a web socket of " + self->connection->peer() + " that answers no pings",
                self->connection->peer());
            self->drop();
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
        server->leaveUnsignedPlace(*this);
        if (signInDeadline)
            signInDeadline->cancel();
        if (acknowledgementDeadline)
            acknowledgementDeadline->cancel();
        // The site hears of the end first, so that senders told below that their
        // frames did not leave no longer count on this socket.
        if (site->closed) {
            try {
                site->closed(shared_from_this());
            } catch (...) {
                server->tell("web-socket end failed", "a web socket's end failed");
            }
        }
        // What the peer did not answer for is told it was not read.
        tell(pings.cut(), false);
        // Frames not yet being written go; the one being written stays its write's.
        auto unsent = std::move(outgoing);
        outgoing.clear();
        for (auto& frame : unsent) {
            queuedBytes -= frame.text.size();
            if (frame.written)
                frame.written(false);
        }
    }
};

bool ServiceHttp::Impl::takeSpoolLocked(ByteClaim& claim, std::uint64_t length)
{
    const auto yield = [this](ByteClaim& other) {
        giveBackSpoolLocked(other);
        other.yielded = true;
        ++counters.filmsYielded;
        if (other.tell)
            other.tell();
    };
    const auto held = [](const auto& map, const std::string& key) -> std::uint64_t {
        auto found = map.find(key);
        return found == map.end() ? 0 : found->second;
    };
    const auto interval = progressInterval();
    // A user's own share is its own: beyond it the user's film is refused, and
    // nobody else's yields; its address's share is of anonymous films alone.
    if (!claim.anonymous && held(spooledByUser, claim.holder) + length > limits.spooledBytesPerUser)
        return false;
    if (claim.anonymous && held(spooledByPeer, claim.peer) + length > limits.spooledBytesPerPeer
        && !roomFairly(
            spoolClaims, claim, length, limits.spooledBytesPerPeer,
            [&](const ByteClaim& c) { return c.anonymous && c.peer == claim.peer; }, yield, interval))
        return false;
    if (claim.anonymous && spooledAnonymous + length > limits.anonymousSpooledBytes
        && !roomFairly(
            spoolClaims, claim, length, limits.anonymousSpooledBytes,
            [](const ByteClaim& c) { return c.anonymous; }, yield, interval))
        return false;
    if (spooled + length > limits.spooledBytes
        && !roomFairly(
            spoolClaims, claim, length, limits.spooledBytes, [](const ByteClaim&) { return true; }, yield,
            interval))
        return false;
    spooled += length;
    if (claim.anonymous) {
        spooledByPeer[claim.peer] += length;
        spooledAnonymous += length;
    } else {
        spooledByUser[claim.holder] += length;
    }
    claim.bytes = length;
    spoolClaims.push_back(&claim);
    return true;
}

void ServiceHttp::Impl::giveBackSpoolLocked(ByteClaim& claim)
{
    if (claim.bytes == 0)
        return;
    spoolClaims.remove(&claim);
    spooled -= claim.bytes;
    const auto giveBack = [&](auto& map, const std::string& key) {
        auto found = map.find(key);
        if (found != map.end() && (found->second -= claim.bytes) == 0)
            map.erase(found);
    };
    if (claim.anonymous) {
        giveBack(spooledByPeer, claim.peer);
        spooledAnonymous -= claim.bytes;
    } else {
        giveBack(spooledByUser, claim.holder);
    }
    claim.bytes = 0;
}

size_t ServiceHttp::Impl::idleCount() const
{
    Pinned<Connection> pinned;
    std::lock_guard lock(mutex);
    size_t idle = 0;
    for (const auto& weak : live)
        if (const Connection* connection = pinned.lock(weak))
            idle += connection->idle();
    return idle;
}

bool ServiceHttp::Impl::takeUnsignedPlace(const std::shared_ptr<Socket>& socket)
{
    const std::string& peer = socket->connection->peer();
    Pinned<Socket> pinned;
    std::lock_guard lock(mutex);
    // The oldest unsigned socket among those `wanted` closes; false when there is none.
    auto evictOldest = [&](auto wanted) {
        for (const auto& entry : unsignedList) {
            // A socket being destroyed waits on the lock to leave the list: none to close.
            Socket* other = pinned.lock(entry);
            if (!other || !wanted(*other))
                continue;
            leaveUnsignedPlaceLocked(*other);
            ++counters.unsignedSocketsEvicted;
            other->close();
            return true;
        }
        return false;
    };
    auto mine = unsignedByPeer.find(peer);
    if (mine != unsignedByPeer.end() && mine->second >= limits.unsignedWebSocketsPerPeer
        && !evictOldest([&](const Socket& other) { return other.connection->peer() == peer; }))
        return false;
    // At the service's bound, the address holding the most unsigned sockets yields its oldest:
    // an address reopening its sockets as they close takes them from itself, not from others.
    if (unsignedSockets >= limits.unsignedWebSockets) {
        auto most = std::max_element(unsignedByPeer.begin(), unsignedByPeer.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
        const std::string holder = most == unsignedByPeer.end() ? std::string() : most->first;
        if (!evictOldest([&](const Socket& other) { return other.connection->peer() == holder; })
            && !evictOldest([](const Socket&) { return true; }))
            return false;
    }
    ++unsignedSockets;
    ++unsignedByPeer[peer];
    socket->counted = true;
    socket->unsignedEntry = unsignedList.insert(unsignedList.end(), socket);
    return true;
}

void ServiceHttp::Impl::leaveUnsignedPlace(Socket& socket)
{
    std::lock_guard lock(mutex);
    leaveUnsignedPlaceLocked(socket);
}

void ServiceHttp::Impl::leaveUnsignedPlaceLocked(Socket& socket)
{
    if (!std::exchange(socket.counted, false))
        return;
    unsignedList.erase(socket.unsignedEntry);
    --unsignedSockets;
    auto mine = unsignedByPeer.find(socket.connection->peer());
    if (mine != unsignedByPeer.end() && --mine->second == 0)
        unsignedByPeer.erase(mine);
}

// One HTTP connection: requests one after another (keep-alive), each answered by
// the site. A connection waiting for its next request is idle, and is closed
// first when room is needed; a request's head has headerSeconds, and its body
// and its reply have no deadline as a whole: each lasts as long as it moves
// (ServiceLimits::progressBytes in every progressSeconds).
struct ServiceHttp::Impl::Session : std::enable_shared_from_this<Session> {
    using Clock = std::chrono::steady_clock;

    Session(std::shared_ptr<Impl> server, std::shared_ptr<Site> site, tcp::socket socket,
        std::shared_ptr<Connection> connection)
        : server(std::move(server)),
          site(std::move(site)),
          stream(std::make_shared<beast::tcp_stream>(std::move(socket))),
          connection(std::move(connection)),
          budget(*this->server, this->connection)
    {
    }
    ~Session()
    {
        dropSpool();
        std::lock_guard lock(server->mutex);
        if (streamEntry)
            server->streams.erase(*streamEntry);
    }

    std::shared_ptr<Impl> server;
    std::shared_ptr<Site> site;
    std::shared_ptr<beast::tcp_stream> stream;
    // Its entry among the streams stop() closes (under the server's lock).
    std::optional<std::list<std::weak_ptr<beast::tcp_stream>>::iterator> streamEntry;
    std::shared_ptr<Connection> connection;
    BodyBudget budget;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;
    http::response<http::basic_file_body<FileSlice>> fileResponse;
    // A large upload being written to disk (Site::largeUploads).
    std::optional<http::request_parser<http::file_body>> spoolParser;
    std::string spoolPath;
    // Its announced length, taken from the spool's budget (its holder the
    // signed-in user of its head, else its address) until it has been answered.
    ByteClaim spool; // under the server's lock
    std::uint64_t spoolHeld = 0; // the announced length, read on the strand
    // The announced bytes of a signed-in user's upload held from the user's day
    // (Site::holdUpload) until its body has been read or the upload has ended.
    std::uint64_t dayHeld = 0;
    std::string dayUser;
    // A request has been read whole and its answer is not yet written: a place
    // given up meanwhile closes the connection after the answer, not before.
    bool serving = false;
    // A body being read: what the peer sent of it, judged each progressSeconds (watchBody).
    std::optional<asio::steady_timer> bodyWatch;
    std::uint64_t bodyReceivedAtCheck = 0; // by the kernel, since the connection began
    bool bodyUnreadAtCheck = false; // bytes of it waited for this side at the last judgement
    // A reply being written: what the peer took of it, judged each progressSeconds (watchReply).
    std::optional<asio::steady_timer> replyWatch;
    std::uint64_t replyWritten = 0; // handed to the kernel
    std::uint64_t replyTakenAtCheck = 0; // taken by the peer at the last judgement
    // A body is being read (a read of it is under way), or the request waits
    // for its turn among the slow ones (`waiting`, emptied should it yield).
    bool receiving = false;
    bool awaitingTurn = false;
    std::shared_ptr<ServiceRequest> waiting;

    // Has the session told, on its strand, when the bytes of its body or film
    // are given up to make room for another holder's (called under the server's
    // lock, so it only posts).
    void watchYields()
    {
        auto tell = [stream = std::weak_ptr<beast::tcp_stream>(stream), weak = weak_from_this()] {
            if (auto held = stream.lock())
                asio::post(held->get_executor(), [weak] {
                    if (auto session = weak.lock())
                        session->gaveUpRoom();
                });
        };
        budget.setTell(tell);
        std::lock_guard lock(server->mutex);
        spool.tell = tell;
    }

    // Its bytes went to another holder: a body still coming stops being read
    // (its read ends and the request is refused), a request waiting for its
    // turn is refused now and never runs.
    void gaveUpRoom()
    {
        if (receiving) {
            stream->cancel();
        } else if (awaitingTurn) {
            awaitingTurn = false;
            if (waiting)
                *waiting = ServiceRequest();
            waiting.reset();
            refuseYielded();
        }
    }

    bool gaveUp() const
    {
        if (budget.yielded())
            return true;
        std::lock_guard lock(server->mutex);
        return spool.yielded;
    }

    // A request of a connection that gave its place up before it was served.
    void refuseReleased() { answer(plainReply(503, "Service Unavailable"), false); }

    void refuseYielded()
    {
        ++server->counters.refusedBodies;
        answer(plainReply(503, "Service Unavailable"), false);
    }

    static bool ended(const beast::error_code& code)
    {
        return code == http::error::end_of_stream || code == beast::error::timeout
            || code == asio::error::operation_aborted || code == asio::error::connection_reset
            || code == asio::error::eof;
    }

    static Clock::duration seconds(double value)
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
    }

    // Waits for the next request; the connection is idle until its first byte comes.
    void read()
    {
        serving = false;
        connection->endClaim();
        parser.emplace();
        parser->header_limit(kHeaderLimit);
        // A film's length passes the head; beginBody() decides what a body may be.
        parser->body_limit(std::max<std::uint64_t>(kBodyLimit, server->limits.spooledBodyBytes));
        if (buffer.size() > 0)
            return readRequestHead();
        if (!connection->setIdle(true))
            return shut();
        stream->expires_after(seconds(server->limits.keepAliveSeconds));
        stream->async_read_some(
            buffer.prepare(16 * 1024), [self = shared_from_this()](beast::error_code code, std::size_t n) {
                self->buffer.commit(n);
                if (!self->connection->setIdle(false) || code)
                    return self->shut(); // closed to make room, timed out or ended
                self->readRequestHead();
            });
    }

    void readRequestHead()
    {
        connection->pace().start(Clock::now());
        stream->expires_after(seconds(server->limits.headerSeconds));
        http::async_read_header(
            *stream, buffer, *parser, [self = shared_from_this()](beast::error_code code, std::size_t n) {
                if (self->readFailed(code))
                    return;
                self->connection->pace().moved(n, Clock::now(), self->server->progressInterval(), 0);
                self->beginBody();
            });
    }

    // A read that ended or failed: the connection closes, after an error reply when
    // the request was bad. False when the read went well.
    bool readFailed(const beast::error_code& code)
    {
        receiving = false;
        if (!code)
            return false;
        if (gaveUp()) {
            refuseYielded();
            return true;
        }
        if (code == beast::error::timeout)
            ++server->counters.slowRequestsClosed;
        if (ended(code))
            shut();
        else if (code == http::error::body_limit)
            answer(plainReply(413, "Request Entity Too Large"), false);
        else
            answer(plainReply(400, "Bad Request"), false);
        return true;
    }

    void beginBody()
    {
        const auto length = parser->content_length();
        if (!parser->is_done())
            connection->setTransferring(true);
        if (length && *length > kBodyLimit) {
            const bool film = site->largeUploads && !server->limits.spoolFolder.empty()
                && *length <= server->limits.spooledBodyBytes
                && startsWithNoCase(std::string((*parser).get()[http::field::content_type]), "multipart/form-data");
            if (!film)
                return answer(plainReply(413, "Request Entity Too Large"), false);
            // The envelope, when the address carries it, is checked before the
            // upload takes any of the spool; without one the upload is anonymous.
            std::string user;
            try {
                ServiceRequest head = readHeader(parser->get());
                head.peer = connection->peer();
                if (carriesFirstFields(head)) {
                    if (auto refused = admitHead(head)) {
                        ++server->counters.refusedUnparsed;
                        return answer(std::move(*refused), false);
                    }
                    user = signedInUser(head);
                }
                connection->claim(user);
                // A user's film takes its bytes from the user's day before any of the spool.
                if (!user.empty() && site->holdUpload) {
                    if (auto refused = site->holdUpload(user, *length))
                        return answer(std::move(*refused), false);
                    dayHeld = *length;
                    dayUser = user;
                }
            } catch (...) {
                return answer(failed("reading an upload's head", nullptr), false);
            }
            if (!startSpool(*length, user)) {
                ++server->counters.refusedBodies;
                return answer(plainReply(503, "Service Unavailable"), false);
            }
            watchBody();
            return readSpooled();
        }
        parser->body_limit(kBodyLimit); // a chunked body too
        if (!parser->is_done() && !holdSignedInBody(length)) {
            ++server->counters.refusedBodies;
            return answer(plainReply(503, "Service Unavailable"), false);
        }
        if (!parser->is_done())
            watchBody();
        readBody();
    }

    // A body whose address carries an envelope that claims a signed-in user (an
    // upload of the user's, a photo) is the user's from its head, as its
    // connection is once a request proved the user: its announced length is
    // taken from the user's share at once, so that it is never refused halfway.
    // A head the site refuses is answered when the request is whole, as before.
    // False when the user's share has no room for it.
    bool holdSignedInBody(const boost::optional<std::uint64_t>& length)
    {
        try {
            ServiceRequest head = readHeader(parser->get());
            head.peer = connection->peer();
            if (carriesFirstFields(head) && !admitHead(head))
                connection->claim(signedInUser(head));
        } catch (...) {
            return true; // the whole request's reading tells what is wrong with it
        }
        if (!length || connection->anonymousHolder())
            return true;
        return budget.grow(static_cast<size_t>(std::min<std::uint64_t>(*length, kBodyLimit)));
    }

    // A body has no deadline as a whole and no read of it one: each
    // progressSeconds its peer is judged by what the kernel received from it,
    // which the kernel counts however late this side's thread runs to look.
    // A stretch is judged only when it began and ended with nothing received
    // and unread. Bytes waiting for this side mean its thread was behind (kept
    // from running on a busy machine, or answering other connections), and
    // meanwhile a full window may have held the peer back. With nothing waiting
    // at either end, a peer that sent fewer than progressBytes (or nothing) in
    // the stretch was never held back: it has stopped or is too slow.
    void watchBody()
    {
        stream->expires_never();
        const int socket = stream->socket().native_handle();
        bodyReceivedAtCheck = SocketCounts::bytesReceived(socket).value_or(0);
        bodyUnreadAtCheck = SocketCounts::bytesUnread(socket).value_or(0) > 0;
        nextBodyCheck();
    }

    void nextBodyCheck()
    {
        bodyWatch.emplace(stream->get_executor());
        bodyWatch->expires_after(server->progressInterval());
        bodyWatch->async_wait([self = shared_from_this()](beast::error_code code) {
            if (code || !self->bodyWatch)
                return;
            const int socket = self->stream->socket().native_handle();
            const auto received = SocketCounts::bytesReceived(socket);
            const auto unread = SocketCounts::bytesUnread(socket);
            if (!received || !unread)
                return; // the connection is gone, and the read under way with it
            const bool judged = !self->bodyUnreadAtCheck && *unread == 0;
            const std::uint64_t floor = std::max<std::uint64_t>(self->server->limits.progressBytes, 1);
            if (judged && *received - self->bodyReceivedAtCheck < floor) {
                ++self->server->counters.slowRequestsClosed;
                self->server->tell("slow request closed",
                    "closed a connection of " + self->connection->peer() + " whose body came too slowly",
                    self->connection->peer());
                self->bodyWatch.reset();
                self->stream->cancel(); // the read under way ends, and the connection with it (readFailed)
                return;
            }
            self->bodyReceivedAtCheck = *received;
            self->bodyUnreadAtCheck = *unread > 0;
            self->nextBodyCheck();
        });
    }

    // The body's bytes come out of the service's budget as they arrive (an
    // announced body holds nothing).
    void readBody()
    {
        if (parser->is_done())
            return handle(parser->release());
        receiving = true;
        http::async_read_some(
            *stream, buffer, *parser, [self = shared_from_this()](beast::error_code code, std::size_t n) {
                if (self->readFailed(code))
                    return;
                const size_t received = self->parser->get().body().size();
                if (!self->budget.grow(received)) {
                    ++self->server->counters.refusedBodies;
                    return self->answer(plainReply(503, "Service Unavailable"), false);
                }
                // Its pace, for choosing whom to close to make room; not a verdict on it (watchBody).
                self->connection->pace().moved(n, Clock::now(), self->server->progressInterval(), 0);
                self->readBody();
            });
    }

    // A film's body goes to a file of the spool folder as it comes; its announced
    // length is taken from the disk's budget (and the peer's share, and the
    // signed-in `user`'s share, or for one not known to be signed in, the
    // anonymous share) at once. At a full budget or share other than the user's
    // own, the room comes from the holder furthest beyond its fair share: a film
    // of another holder still coming yields (roomFairly) and is refused.
    bool startSpool(std::uint64_t length, const std::string& user)
    {
        {
            std::lock_guard lock(server->mutex);
            spool.holder = user.empty() ? "peer:" + connection->peer() : user;
            spool.peer = connection->peer();
            spool.anonymous = user.empty();
            spool.pace = &connection->pace();
            spool.firm = false;
            spool.yielded = false;
            if (!server->takeSpoolLocked(spool, length))
                return false;
            spoolHeld = length;
        }
        std::string path = server->limits.spoolFolder + "/upload-XXXXXX";
        const int file = mkstemp(path.data());
        if (file < 0) {
            dropSpool();
            return false;
        }
        ::close(file);
        spoolPath = path;
        spoolParser.emplace(std::move(*parser));
        parser.reset();
        spoolParser->body_limit(length);
        beast::error_code code;
        spoolParser->get().body().open(spoolPath.c_str(), beast::file_mode::write, code);
        if (code) {
            dropSpool();
            return false;
        }
        return true;
    }

    void readSpooled()
    {
        if (spoolParser->is_done())
            return handleSpooled();
        receiving = true;
        http::async_read_some(*stream, buffer, *spoolParser,
            [self = shared_from_this()](beast::error_code code, std::size_t n) {
                if (self->readFailed(code))
                    return;
                if (self->gaveUp())
                    return self->refuseYielded();
                self->connection->pace().moved(n, Clock::now(), self->server->progressInterval(), 0);
                self->readSpooled();
            });
    }

    void handleSpooled()
    {
        bodyWatch.reset();
        connection->setTransferring(false);
        {
            // Read whole: from now on the film holds its room until it is answered.
            std::lock_guard lock(server->mutex);
            spool.firm = !spool.yielded;
        }
        if (gaveUp())
            return refuseYielded();
        giveBackDay(); // the handler charges what it keeps
        auto message = spoolParser->release();
        spoolParser.reset();
        message.body().close();
        const bool keepAlive = message.keep_alive();
        std::optional<ServiceRequest> request;
        ServiceReply refusal = plainReply(400, "Bad Request");
        try {
            request = readHeader(message);
            request->peer = connection->peer();
            // The spool holds the announced length (spoolHeld), no more and no less.
            // The envelope's fields first, alone: a body it refuses is never read further.
            auto refused = admitSpooled(*request);
            if (!refused)
                refused = readSpooledFields(*request, kBodyLimit, nullptr);
            if (refused) {
                refusal = std::move(*refused);
                request.reset();
            }
        } catch (...) {
            refusal = failed("reading an upload", nullptr);
            request.reset();
        }
        if (!request)
            return answer(std::move(refusal), keepAlive);
        serve(std::move(*request), keepAlive);
    }

    void giveBackDay()
    {
        if (dayHeld > 0 && site->giveBackUpload)
            site->giveBackUpload(dayUser, dayHeld);
        dayHeld = 0;
    }

    // The file of a large upload and its place in the disk's budget (and the day's bytes it holds) go.
    void dropSpool()
    {
        giveBackDay();
        spoolParser.reset();
        if (!spoolPath.empty())
            std::remove(spoolPath.c_str());
        spoolPath.clear();
        if (spoolHeld == 0)
            return;
        std::lock_guard lock(server->mutex);
        server->giveBackSpoolLocked(spool);
        spool.firm = false;
        spool.yielded = false;
        spoolHeld = 0;
    }

    void handle(http::request<http::string_body> message)
    {
        bodyWatch.reset();
        connection->setTransferring(false);
        if (!site->webSocketPath.empty() && websocket::is_upgrade(message)) {
            const std::string target(message.target());
            if (target.substr(0, target.find('?')) == site->webSocketPath) {
                budget.release();
                auto socket = std::make_shared<Socket>(server, site, std::move(*stream), connection);
                if (!server->takeUnsignedPlace(socket)) {
                    ++server->counters.unsignedSocketsRefused;
                    // The stream went to the socket: answer there, then close.
                    static constexpr std::string_view kBusy = "HTTP/1.1 503 Service Unavailable\r\n"
                                                              "Content-Length: 0\r\nConnection: close\r\n\r\n";
                    beast::error_code ignored;
                    auto& raw = beast::get_lowest_layer(socket->ws).socket();
                    asio::write(raw, asio::buffer(kBusy), ignored);
                    closeTakingWhatArrived(raw);
                    return;
                }
                {
                    std::lock_guard lock(server->mutex);
                    socket->peerEntry = server->peers.insert(server->peers.end(), socket);
                }
                // The connection's stream is the socket's now: closing it to make room closes the socket.
                connection->setCloser([weak = std::weak_ptr<Socket>(socket)] {
                    if (auto socket = weak.lock())
                        socket->close();
                });
                socket->start(std::move(message));
                return;
            }
        }
        const bool keepAlive = message.keep_alive();
        std::optional<ServiceRequest> request;
        ServiceReply refusal = plainReply(400, "Bad Request");
        try {
            request = service::readHead(std::move(message));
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
        serve(std::move(*request), keepAlive);
    }

    // A whole request, answered by the site. On a place kept for signed-in users
    // (probation) only requests that claim one are let through, and the
    // connection stays only if the handler proved the user. A request proves its
    // user once every check of it has passed (ServiceRequest::prove), never
    // before: only then does its connection leave the anonymous share, count
    // among the user's and make the user's oldest yield.
    void serve(ServiceRequest request, bool keepAlive)
    {
        // Its place was given up (to make room) while the request came: the
        // close is on its way, and the request is refused, never served.
        if (!connection->holdsPlace())
            return refuseReleased();
        const bool probation = connection->probation();
        if (probation && signedInUser(request).empty()) {
            ++server->counters.anonymousRefused;
            return answer(plainReply(503, "Service Unavailable"), false);
        }
        serving = true;
        if (site->slow && site->slow(request)) {
            // Off the I/O threads, in its holder's turn; the answer goes back
            // through this connection's strand. A request whose body yields
            // while it waits is refused then (gaveUpRoom) and never runs.
            awaitingTurn = true;
            waiting = std::make_shared<ServiceRequest>(std::move(request));
            std::string holder;
            {
                std::lock_guard lock(server->mutex);
                holder = connection->holder();
            }
            server->slowTurns.post(holder, [self = shared_from_this(), request = waiting, keepAlive, probation] {
                if (!self->budget.firm())
                    return;
                if (!self->connection->holdsPlace()) // given up while it waited for its turn
                    return asio::post(self->stream->get_executor(), [self] {
                        self->awaitingTurn = false;
                        self->waiting.reset();
                        self->refuseReleased();
                    });
                ServiceReply reply = self->run(*request);
                asio::post(self->stream->get_executor(),
                    [self, reply = std::move(reply), proven = request->proven(), keepAlive, probation]() mutable {
                        self->awaitingTurn = false;
                        self->waiting.reset();
                        self->finish(std::move(reply), proven, keepAlive, probation);
                    });
            });
            return;
        }
        if (!budget.firm())
            return refuseYielded();
        ServiceReply reply = run(request);
        finish(std::move(reply), request.proven(), keepAlive, probation);
    }

    void finish(ServiceReply reply, const std::string& proven, bool keepAlive, bool probation)
    {
        if (!proven.empty())
            connection->markSignedIn(proven, false);
        else if (probation)
            keepAlive = false; // a kept place is not held by a connection that proved nobody
        answer(std::move(reply), keepAlive);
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

    // The signed-in user `request` proves, "" for none.
    std::string signedInUser(const ServiceRequest& request) const
    {
        try {
            return site->signedInUser ? site->signedInUser(request) : std::string();
        } catch (...) {
            return {};
        }
    }

    // Whether a request's address names any of the fields the site checks first.
    bool carriesFirstFields(const ServiceRequest& request) const
    {
        return std::any_of(request.query.begin(), request.query.end(), [&](const auto& item) {
            return std::count(site->firstFields.begin(), site->firstFields.end(), item.first) != 0;
        });
    }

    // The same check at a large upload's head, from its address alone; the head
    // keeps the address's fields for Site::signedIn.
    std::optional<ServiceReply> admitHead(ServiceRequest& head)
    {
        for (const auto& [name, value] : head.query)
            head.fields[name] = value;
        if (!site->admit)
            return std::nullopt;
        ServiceRequest first = head;
        first.fields.clear();
        for (const auto& name : site->firstFields)
            if (auto found = head.fields.find(name); found != head.fields.end())
                first.fields[name] = found->second;
        return site->admit(first);
    }

    // The same check for a large upload once it is on disk: only the fields the
    // site checks first are read, short ones (an envelope is a few hundred bytes).
    std::optional<ServiceReply> admitSpooled(ServiceRequest& request)
    {
        if (!site->admit)
            return std::nullopt;
        constexpr std::uint64_t kFirstFieldsLimit = 1024 * 1024;
        if (auto refused = readSpooledFields(request, kFirstFieldsLimit, &site->firstFields))
            return refused;
        auto refusal = site->admit(request);
        request.fields.clear();
        if (refusal)
            ++server->counters.refusedUnparsed;
        return refusal;
    }

    // Reads the text fields of the upload on disk (`only` those, else all of them
    // and its file parts), `limit` bytes of them at most. Each is held in the
    // bodies' budget (the address's share) before it is read, as a body's bytes
    // are as they arrive: fields read from disk take no more memory than bodies
    // may. The refusal (a broken body, or no room in the budget), or nothing.
    std::optional<ServiceReply> readSpooledFields(
        ServiceRequest& request, std::uint64_t limit, const std::vector<std::string>* only)
    {
        const SpooledRead read = parseSpooledFields(
            request, spoolPath, spoolHeld, server->limits.formFields, limit,
            [this](std::uint64_t bytes) { return budget.grow(static_cast<size_t>(bytes)); }, only);
        if (read == SpooledRead::Broken)
            return plainReply(400, "Bad Request");
        if (read == SpooledRead::NoRoom) {
            ++server->counters.refusedBodies;
            return plainReply(503, "Service Unavailable");
        }
        return std::nullopt;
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
        server->tell("failed request",
            "the " + site->name + " server failed on " + what + " from " + connection->peer()
                + (why ? std::string(": ") + why : ""),
            connection->peer());
        return plainReply(500, "Internal Server Error");
    }

    void answer(ServiceReply reply, bool keepAlive)
    {
        bodyWatch.reset();
        budget.release();
        dropSpool();
        connection->setAnswered();
        keepAlive = keepAlive && connection->holdsPlace(); // one that gave its place up says so and closes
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
        write(response, keepAlive);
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
        write(fileResponse, keepAlive);
    }

    // Writes a reply piece by piece: it has no deadline as a whole and lasts as
    // long as the peer takes it. What the peer has taken is judged each
    // progressSeconds (watchReply), not when a piece is written: the kernel
    // lets this side write again only once a good part of its buffer (which
    // grows to megabytes) has gone, which a slow reader that keeps reading
    // takes many seconds to empty, and a thread kept from running on a busy
    // machine learns late of every piece.
    template<typename Body>
    void write(http::response<Body>& message, bool keepAlive)
    {
        auto serializer = std::make_shared<http::response_serializer<Body>>(message);
        connection->pace().start(Clock::now());
        connection->setTransferring(true);
        stream->expires_never();
        replyWritten = 0;
        replyTakenAtCheck = 0;
        watchReply();
        writeSome(std::move(serializer), keepAlive);
    }

    // The bytes of the reply the peer has taken: handed to the kernel, less
    // what the kernel still holds for the peer.
    std::uint64_t replyTaken()
    {
        int held = 0;
        if (::ioctl(stream->socket().native_handle(), SIOCOUTQ, &held) != 0 || held < 0)
            held = 0;
        return replyWritten - std::min<std::uint64_t>(replyWritten, std::uint64_t(held));
    }

    // Each progressSeconds while a reply is written: a peer that took fewer
    // than progressBytes of it since the last time, while the kernel still
    // held bytes for it, has stopped or is too slow, and its connection
    // closes. A peer that took all it was given is waiting for this side. The
    // bytes the peer takes are counted by the kernel as they go, however late
    // this side's thread runs to look.
    void watchReply()
    {
        replyWatch.emplace(stream->get_executor());
        replyWatch->expires_after(server->progressInterval());
        replyWatch->async_wait([self = shared_from_this()](beast::error_code code) {
            if (code || !self->replyWatch)
                return;
            const std::uint64_t taken = self->replyTaken();
            const bool waitingForUs = taken == self->replyWritten;
            if (!waitingForUs && taken - self->replyTakenAtCheck < self->server->limits.progressBytes) {
                ++self->server->counters.slowRepliesClosed;
                self->server->tell("slow reply closed",
                    "closed a connection of " + self->connection->peer() + " that took its reply too slowly",
                    self->connection->peer());
                self->replyWatch.reset();
                beast::error_code ignored;
                self->stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
                self->stream->socket().close(ignored); // the write under way ends, and with it the reply
                return;
            }
            self->replyTakenAtCheck = taken;
            self->watchReply();
        });
    }

    template<typename Serializer>
    void writeSome(std::shared_ptr<Serializer> serializer, bool keepAlive)
    {
        auto& piece = *serializer;
        http::async_write_some(*stream, piece,
            [self = shared_from_this(), serializer = std::move(serializer), keepAlive](
                beast::error_code code, std::size_t n) mutable {
                self->replyWritten += n;
                // Its pace, for choosing whom to close to make room; not a verdict on it.
                self->connection->pace().moved(n, Clock::now(), self->server->progressInterval(), 0);
                if (!code && !serializer->is_done())
                    return self->writeSome(std::move(serializer), keepAlive);
                self->replyWatch.reset();
                serializer.reset();
                self->connection->setTransferring(false);
                self->fileResponse = {};
                if (code || !keepAlive)
                    return self->shut();
                self->read();
            });
    }

    // Ends the connection after what was written. Closed with input it has not
    // read (a body still coming when it was refused), the socket would answer with
    // a reset, which throws away what its kernel has not sent yet, the refusal
    // among it, and what the peer has not read. So the writing side is shut, and
    // what the peer still sends is read and dropped, at most kLingerBytes and for
    // at most kLingerTime, before the socket closes.
    void shut()
    {
        replyWatch.reset();
        bodyWatch.reset();
        serving = false;
        connection->setTransferring(false);
        budget.release();
        dropSpool();
        beast::error_code ignored;
        stream->socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream->expires_after(kLingerTime);
        linger(0);
    }

    void linger(size_t drained)
    {
        if (drained >= kLingerBytes) {
            beast::error_code ignored;
            stream->socket().close(ignored);
            return;
        }
        buffer.clear();
        stream->async_read_some(buffer.prepare(16 * 1024),
            [self = shared_from_this(), drained](beast::error_code code, std::size_t n) {
                if (code) {
                    beast::error_code ignored;
                    self->stream->socket().close(ignored);
                    return;
                }
                self->linger(drained + n);
            });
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
                const auto wait = std::min(
                    std::chrono::milliseconds(1000), std::max(backoff * 2, std::chrono::milliseconds(10)));
                self->counters.acceptWaitMilliseconds = static_cast<long>(wait.count());
                ++self->counters.acceptErrors;
                if (backoff.count() == 0)
                    self->tell(
                        "accept failed", "cannot accept on the " + site->name + " port: " + code.message());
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
                auto session = std::make_shared<Session>(self, site, std::move(socket), connection);
                // A connection that gives its place up while a request of it is
                // being answered closes after that answer (answer() and read() see
                // it has no place); one whose request is still coming, now.
                // Called under the server's lock: the session is locked only on its
                // strand, since its last owner's release takes that lock.
                connection->setCloser([stream = std::weak_ptr<beast::tcp_stream>(session->stream),
                                          weak = std::weak_ptr<Session>(session)] {
                    if (auto held = stream.lock())
                        asio::post(held->get_executor(), [weak] {
                            auto session = weak.lock();
                            if (!session || session->serving)
                                return;
                            beast::error_code ignored;
                            session->stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
                            session->stream->socket().close(ignored);
                        });
                });
                {
                    std::lock_guard lock(self->mutex);
                    session->streamEntry = self->streams.insert(self->streams.end(), session->stream);
                }
                session->watchYields();
                session->read();
            } else {
                // No room: a short answer and the connection closes, rather than a client waiting.
                ++self->counters.refusedConnections;
                static constexpr std::string_view kBusy
                    = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                socket.non_blocking(true, ignored);
                socket.write_some(asio::buffer(kBusy), ignored);
                closeTakingWhatArrived(socket);
            }
            self->accept(acceptor, site, std::chrono::milliseconds(0));
        });
}

namespace {

// Bodies are held in memory (up to the bodies' budget), each up to 8 MiB. The C
// library maps such a buffer and unmaps it when it is freed, but raises its
// threshold for mapping to the size of every mapped buffer freed: from then on
// bodies come from its heaps, one per thread, whose freed pages stay resident,
// so the memory the budget lets go stays with the process. Held at the
// library's first threshold, every large buffer is mapped and leaves when freed
// (800 addresses trickling a form each for ten minutes: 2,187 MB resident at the
// peak and 1,956 MB after them, still growing, against 124 and 45 MB).
void unmapLargeBuffersWhenFreed()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
#endif
}

} // namespace

ServiceHttp::ServiceHttp(int threads, ServiceLimits limits)
    : impl_(std::make_shared<Impl>(threads < 1 ? 1 : threads, limits))
{
    unmapLargeBuffersWhenFreed();
}

ServiceHttp::~ServiceHttp()
{
    stop();
}

void ServiceHttp::setLog(
    std::function<void(const std::string& kind, const std::string& line, const std::string& address)> log)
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

std::uint64_t ServiceHttp::spooledBytes() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->spooled;
}

std::uint64_t ServiceHttp::anonymousSpooledBytes() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->spooledAnonymous;
}

size_t ServiceHttp::anonymousConnections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->anonymous;
}

size_t ServiceHttp::idleConnections() const
{
    return impl_->idleCount();
}

size_t ServiceHttp::unsignedWebSockets() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->unsignedSockets;
}

ServiceHttpHoldings ServiceHttp::holdings() const
{
    return impl_->holdings();
}

ServiceHttpHoldings ServiceHttp::Impl::holdings() const
{
    std::lock_guard lock(mutex);
    return {{"connections", live.size()}, {"connectionsByPeer", connectionsByPeer.size()},
        {"connectionsByUser", connectionsByUser.size()}, {"socketsByUser", socketsByUser.size()},
        {"unsignedSockets", unsignedList.size()}, {"unsignedByPeer", unsignedByPeer.size()},
        {"webSockets", peers.size()}, {"streams", streams.size()}, {"bufferedByPeer", bufferedByPeer.size()},
        {"bufferedByUser", bufferedByUser.size()}, {"bodyClaims", bodyClaims.size()},
        {"spoolClaims", spoolClaims.size()}, {"spooledByPeer", spooledByPeer.size()},
        {"spooledByUser", spooledByUser.size()}};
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
        impl_->threads.emplace_back([impl = impl_] {
            platform::LongLived::nameThread("svc-http");
            impl->context.run();
        });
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
    // under way finish first; their answers find their connections closed. One
    // read after that (its read had ended before the stop) is dropped, not queued.
    impl_->context.stop();
    for (auto& thread : impl_->threads)
        thread.join();
    impl_->threads.clear();
    impl_->slowTurns.join();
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
