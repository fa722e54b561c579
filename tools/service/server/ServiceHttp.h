#pragma once
// The HTTP and web-socket front of the stand-in service (Boost.Beast): one
// listening port per server of the configuration table, all served by one pool
// of I/O threads. A site answers requests through its handler; a site with a
// web-socket path upgrades requests for it and reports frames to its hooks.
// Requests larger than the body limit (but a site's large uploads, written to
// disk as they come), and requests Beast cannot parse, get an error reply
// without reaching a handler; a handler that fails answers 500 and the service
// goes on. Connections, buffered bodies, a request's time and each web socket's
// outgoing queue are bounded, in all and per address, and connections, web
// sockets and the spool per signed-in user too (ServiceLimits).
#include "platform/foundation/Json.h"
#include "platform/net/URLEncoding.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs::service {

struct UploadPart {
    std::string name; // from Content-Disposition
    std::string fileName; // "" when none
    std::string contentType;
    std::string content;
    // A part of a large upload stays on disk where it came: bytes [spoolOffset,
    // spoolOffset + spoolLength) of `spoolPath` (`content` unused), for as long
    // as its request is handled.
    std::string spoolPath;
    std::uint64_t spoolOffset = 0;
    std::uint64_t spoolLength = 0;

    std::uint64_t size() const { return spoolPath.empty() ? content.size() : spoolLength; }
    // The first `count` bytes (fewer when the part is shorter).
    std::string head(size_t count) const;
    // Writes the part to `path` whole or not at all (a "<path>.tmp-XXXXXX" renamed); false when it cannot.
    bool writeTo(const std::string& path) const;
};

struct ServiceRequest {
    std::string method;
    std::string path; // decoded, without the query
    platform::QueryItems query;
    platform::FormFields fields; // query items, then form-body or multipart text fields (the body wins)
    std::vector<UploadPart> files; // multipart file parts
    std::string contentType;
    std::string body;
    std::string peer; // the client's address ("127.0.0.1")
    std::vector<std::pair<std::string, std::string>> headers; // as received
    std::string field(const std::string& name) const; // "" when absent
    std::string header(const std::string& name) const; // any case; "" when absent
    bool has(const std::string& name) const { return fields.count(name) != 0; }
    // Called by the check that accepted the request's credentials (a live token,
    // and its envelope unseen or its signature right) with the user they name
    // ("user:<id>", "net:<id>"): only then does the request prove the user to
    // the front (its connection leaves the anonymous share, counts among the
    // user's). A request no check accepted proves nobody, whatever it carries.
    void prove(const std::string& user) const { proven_ = user; }
    const std::string& proven() const { return proven_; }

private:
    mutable std::string proven_;
};

struct ServiceReply {
    int status = 200;
    std::string contentType = "text/plain;charset=UTF-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // besides the content type
    // A file's bytes [fileOffset, fileOffset + fileLength) sent from disk as the
    // body, read as they are written (`body` unused); "" for a body in memory.
    std::string file;
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLength = 0;

    static ServiceReply json(const platform::Json& value, int status = 200);
    static ServiceReply bytes(std::string body, std::string contentType, int status = 200);
    static ServiceReply notFound();
};

// One open web-socket connection; send() may be called from any thread.
class WebSocketPeer {
public:
    virtual ~WebSocketPeer() = default;
    virtual void send(std::string text) = 0;
    // Queues `text` and tells `written`, on the socket's own thread and never
    // from within this call, whether the peer's program read the frame (true:
    // the Pong of a Ping written after it came back) or the socket ended first
    // (false): a sender that waits for it sends no faster than the peer reads,
    // and a frame the peer had not answered for at a cut is told false.
    virtual void send(std::string text, std::function<void(bool written)> written) = 0;
    virtual void close() = 0;
    // The socket's user (a key, "user:<id>") has signed in: it no longer counts
    // against the sockets that have not (ServiceLimits::unsignedWebSockets), is not
    // closed for that, and counts among the user's (ServiceLimits::webSocketsPerUser).
    virtual void markSignedIn(const std::string& user) = 0;
};

struct Site {
    std::string name; // for messages ("terminal", "chat"...)
    std::function<ServiceReply(const ServiceRequest&)> handle;
    std::string webSocketPath; // "" when the site has no web socket
    std::function<void(const std::shared_ptr<WebSocketPeer>&, const std::string&)> received;
    std::function<void(const std::shared_ptr<WebSocketPeer>&)> closed;
    // Requests that hash a password run on the small worker pool, so that the I/O
    // threads keep answering everything else while many clients sign in.
    std::function<bool(const ServiceRequest&)> slow;
    // Checked before the rest of a body is parsed: `admit` sees the request with
    // only the fields named in `firstFields` (the service envelope), and a reply
    // it gives refuses the request, whose body then never becomes a field map. A
    // large upload whose address carries any of them is checked at its head,
    // before it takes any of the spool.
    std::vector<std::string> firstFields;
    std::function<std::optional<ServiceReply>(const ServiceRequest&)> admit;
    // The signed-in user a request claims (a live token of its own), as a key
    // ("user:<id>", "net:<id>"), or "": a claim only, read before the handler
    // runs. It lets a request through on a connection kept for signed-in users
    // (then the connection closes after the answer unless the handler proved the
    // user, ServiceRequest::prove) and charges a large upload to the user's share.
    std::function<std::string(const ServiceRequest&)> signedInUser;
    // A signed-in user's large upload takes its announced bytes from the user's
    // day at its head, before it holds any of the spool: the refusal, or nothing
    // (then `giveBackUpload` returns them once the upload is read or has ended;
    // its handler charges what it keeps).
    std::function<std::optional<ServiceReply>(const std::string& user, std::uint64_t bytes)> holdUpload;
    std::function<void(const std::string& user, std::uint64_t bytes)> giveBackUpload;
    // Multipart bodies beyond kBodyLimit (films), up to ServiceLimits::spooledBodyBytes,
    // are written to disk as they come instead of being held in memory.
    bool largeUploads = false;
};

// The bounds of one ServiceHttp. A school's busiest moment is a few hundred
// phones at once (the morning's sign-ins); the defaults leave room for that.
// Whatever anonymous peers do, they hold a bounded share of each: one address
// its share of the bodies, slow requests end at their deadline, and signed-in
// users keep places of their own among the connections and web sockets.
// Whatever one signed-in user does, it holds its own share of connections, web
// sockets and the spool, from any address.
//
// A full bound of connections (the service's, an address's, the anonymous
// share) makes room by fair shares: the places are shared among their holders
// (an address for the connections that proved nobody, a user for those that
// proved one) and the newcomer counts as a holder of its address; the holder
// furthest beyond its share yields a place, an idle one if it has any, else its
// busy one that moves least. A busy one that is being answered closes after its answer, a
// request still coming closes at once. So a newcomer whose address holds less
// than its share always gets a place, busy or idle as the others are.
//
// A signed-in user's transfers (a body or a reply under way on a connection of
// the user's, proved or claimed by the envelope in its address) never yield a
// place to anyone else; among the others that must yield, an idle one goes
// first, else the one that moves least (never the oldest or largest of those
// moving).
//
// The bodies' bytes and the spool are shared the same way: a signed-in user's
// are charged to the user's own share (and the whole budget) and never yield to
// another holder; at a full budget (or share of an address, or the spool's
// anonymous share) an anonymous body or film still coming (or request waiting
// for its turn) of a holder beyond its equal share gives its bytes up, the one
// that moves least first, and is refused with a 503; a signed-in newcomer takes
// room from any anonymous one. Slow requests wait for the workers by holder, in
// turn.
struct ServiceLimits {
    size_t connections = 1024; // open HTTP and web-socket connections in all
    size_t connectionsPerPeer = 256; // from one address
    // Of `connections` (a quarter at most), the places only connections that
    // proved a user keep: a new connection beyond the anonymous share, when no
    // holder is beyond its fair share of it, is served only if its requests
    // claim a signed-in user.
    size_t signedInConnections = 256;
    // One signed-in user's connections (its HTTP ones, and its web sockets apart):
    // one beyond either closes the user's oldest of its kind, so a user's places
    // are its own to lose and never the whole service's.
    size_t connectionsPerUser = 64;
    size_t webSocketsPerUser = 8;
    // Request-body bytes received and held until their request is answered, in
    // all: charged as they arrive, so an announced body holds nothing.
    size_t bufferedBodyBytes = 64 * 1024 * 1024;
    size_t bufferedBodyBytesPerPeer = 16 * 1024 * 1024; // one address's share of its anonymous bodies
    // One signed-in user's bodies (from any address): a body of a user is charged
    // here and to the whole budget, never to its address's share, and it never
    // yields to another holder; beyond it the user's newcomer is refused.
    size_t bufferedBodyBytesPerUser = 16 * 1024 * 1024;
    double keepAliveSeconds = 60; // a connection waiting for its next request (then idle)
    double headerSeconds = 10; // a request's head, from its first byte
    // A transfer (a request's body, a reply) has no deadline as a whole: it lasts
    // as long as it moves. One that moves fewer than progressBytes in a stretch of
    // progressSeconds, or nothing at all for progressSeconds, closes its
    // connection; a stretch in which bytes waited for the service, not for
    // the peer, is not held against the peer. The floor is a slow phone's (1.6 KB/s), so a trickle holds
    // nothing for long and a film read over a poor line still arrives whole.
    double progressSeconds = 10;
    size_t progressBytes = 16 * 1024;
    size_t formFields = 1000; // fields of one form or multipart body; beyond it 400
    // Large uploads (Site::largeUploads): written under `spoolFolder` ("" for none)
    // up to this size each, and so many bytes on disk at once in all and per
    // address, each taken at its head. Their text fields are read into memory only
    // once the envelope's have been admitted, kBodyLimit of them in all, each held
    // in bufferedBodyBytes (and the address's share) before it is read.
    std::string spoolFolder;
    std::uint64_t spooledBodyBytes = 101 * 1024 * 1024;
    std::uint64_t spooledBytes = 512ull * 1024 * 1024;
    std::uint64_t spooledBytesPerPeer = 128ull * 1024 * 1024; // of anonymous uploads from one address
    std::uint64_t spooledBytesPerUser = 128ull * 1024 * 1024; // one signed-in user's, from any address
    // Of `spooledBytes`, what uploads not known to be a signed-in user's may hold
    // at once: those whose head carries no envelope, or one without a live token
    // (a head with an envelope that does not hold is refused before it holds any).
    // The rest stays for signed-in users' films, whatever anonymous peers announce.
    std::uint64_t anonymousSpooledBytes = 256ull * 1024 * 1024;
    size_t webSocketMessageBytes = 64 * 1024; // one incoming frame (a chat message)
    size_t webSocketQueueBytes = 4 * 1024 * 1024; // unsent outgoing frames: beyond it the socket closes
    double webSocketIdleSeconds = 60; // a ping at half of it; nothing back for all of it closes
    // Frames whose senders wait to hear they were read (WebSocketPeer::send with
    // `written`) that may be written and not yet answered by a Pong: the next
    // waits in the socket's queue. A cut repeats at most these.
    size_t webSocketUnacknowledgedFrames = 16;
    // A socket with such frames outstanding whose Pongs tell none of them read
    // for this long is closed (a peer that reads but answers no Ping).
    double webSocketAcknowledgementSeconds = 60;
    // Web sockets whose user has not signed in: at most this many at once (the
    // rest of the connections stay for signed-in users and requests), and from
    // one address at most its share; each closed when it has not signed in
    // within the time. An upgrade beyond either closes the oldest such socket
    // (of that address) to make room, so that sockets reopened as they close
    // never keep a user from signing in.
    size_t unsignedWebSockets = 512;
    size_t unsignedWebSocketsPerPeer = 128;
    double webSocketSignInSeconds = 10;
    int workers = 2; // threads for slow requests, taken by holder in turn
};

// What the front has refused or closed so far (tests and the console).
struct ServiceHttpCounters {
    std::atomic<long> acceptErrors{0};
    // The wait before accepting again after the last failed accept, in milliseconds
    // (set before acceptErrors counts that failure).
    std::atomic<long> acceptWaitMilliseconds{0};
    std::atomic<long> refusedConnections{0};
    std::atomic<long> refusedBodies{0};
    std::atomic<long> slowConsumersClosed{0};
    std::atomic<long> idleSocketsClosed{0};
    std::atomic<long> unacknowledgingSocketsClosed{0}; // read but answered no Ping for the time
    std::atomic<long> unsignedSocketsRefused{0}; // upgrades beyond unsignedWebSockets
    std::atomic<long> unsignedSocketsClosed{0}; // not signed in within webSocketSignInSeconds
    std::atomic<long> failedRequests{0};
    std::atomic<long> refusedUnparsed{0}; // refused by a site's admit, their bodies never parsed
    std::atomic<long> idleConnectionsClosed{0}; // idle keep-alive connections closed to make room
    std::atomic<long> slowRequestsClosed{0}; // a head past its time, or a body below the floor of progress
    std::atomic<long> slowRepliesClosed{0}; // a reply the peer took below the floor of progress
    std::atomic<long> unsignedSocketsEvicted{0}; // closed to make room for a new one
    std::atomic<long> anonymousRefused{0}; // requests on a signed-in place that were not signed in
    std::atomic<long> anonymousConnectionsClosed{0}; // busy ones that proved nobody, yielded to a newcomer
    std::atomic<long> provenConnectionsYielded{0}; // busy ones of a user beyond its fair share, yielded to a newcomer
    std::atomic<long> userConnectionsClosed{0}; // a user's oldest, for its newest beyond its cap
    // Requests whose body still coming (or waiting for its turn), or whose film
    // still coming, gave its bytes up to a newcomer: each answered 503.
    std::atomic<long> bodiesYielded{0};
    std::atomic<long> filmsYielded{0};
};

// The entries of each list and map the front keeps by connection, socket,
// address or user, by name: each is erased when what it names ends, so once
// every connection has closed, all are empty.
using ServiceHttpHoldings = std::vector<std::pair<std::string, size_t>>;

class ServiceHttp {
public:
    static constexpr size_t kBodyLimit = 8 * 1024 * 1024;

    explicit ServiceHttp(int threads, ServiceLimits limits = {});
    ~ServiceHttp();
    ServiceHttp(const ServiceHttp&) = delete;
    ServiceHttp& operator=(const ServiceHttp&) = delete;

    // Binds the site on 127.0.0.1:`port` (0 picks a free port); the bound port,
    // or -1 with `error` saying why (a port in use, for one).
    int listen(std::shared_ptr<Site> site, int port, std::string& error);
    void start();
    // Closes every port and connection and joins the threads.
    void stop();
    // Where refusals and failed requests are told (the service's console): each
    // line with its kind ("failed request"), for a console that keeps each kind
    // to a rate, since peers cause them as often as they like.
    void setLog(
        std::function<void(const std::string& kind, const std::string& line, const std::string& address)>
            log);
    const ServiceHttpCounters& counters() const;
    // Open HTTP and web-socket connections now, and the request-body bytes they hold.
    size_t openConnections() const;
    size_t bufferedBodyBytes() const;
    // Bytes taken from the spool's budget now, in all and by uploads not known to be signed in.
    std::uint64_t spooledBytes() const;
    std::uint64_t anonymousSpooledBytes() const;
    // Web sockets open now whose user has not signed in.
    size_t unsignedWebSockets() const;
    // Connections open now that have not carried a signed-in request, and those
    // waiting for a request with nothing of it received (idle).
    size_t anonymousConnections() const;
    size_t idleConnections() const;
    ServiceHttpHoldings holdings() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Parses a multipart body with the boundary of `contentType`; false on a broken body
// (a part without its delimiter, an unterminated header block, a header without a value).
// At most `maxParts` parts: more is a broken body too.
bool parseMultipart(const std::string& contentType, const std::string& body, std::vector<UploadPart>& parts,
    size_t maxParts = ServiceLimits().formFields);

// The fields `names` of a request whose body is not parsed yet, as the whole
// parse gives them (query items, then form-body or multipart text fields; the
// body wins, and the last field of a name); nothing when the body is broken or
// has more than `maxFields` fields, which the whole parse refuses too.
std::optional<platform::FormFields> findFields(const ServiceRequest& request,
    const std::vector<std::string>& names, size_t maxFields = ServiceLimits().formFields);

// Reads one whole request from raw bytes as the front reads it from a connection:
// the request, or nothing with the status the front answers (400, 413).
struct ServiceRequestRead {
    std::optional<ServiceRequest> request;
    int status = 400;
};
ServiceRequestRead readServiceRequest(std::string_view raw, size_t formFields = ServiceLimits().formFields);

// Raises the soft limit of open descriptors to the hard one (at start).
void raiseDescriptorLimit();

} // namespace hs::service
