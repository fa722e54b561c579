#pragma once
// A real HTTP server on 127.0.0.1 (an ephemeral port) for tests: it records every
// request and answers with programmed replies: one-shot replies queued in order
// first, then routes by method and path, then the fallback (404). Handlers run on
// the server's own thread.
#include "platform/foundation/Json.h"
#include "platform/net/URLEncoding.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct RecordedPart {
    Headers headers;
    std::string name; // from Content-Disposition
    std::string fileName; // from Content-Disposition, "" when none
    std::string contentType; // "" when the part has none
    std::string content;
    std::string header(const std::string& headerName) const;
};

struct RecordedRequest {
    std::string method;
    std::string target; // as sent: path and query, still escaped
    std::string path; // the target before "?", still escaped
    std::string rawQuery;
    platform::QueryItems query; // decoded, in order
    Headers headers;
    std::string body;
    platform::QueryItems formItems; // decoded form body, in order (form posts only)
    std::vector<RecordedPart> parts; // multipart posts only

    std::string header(const std::string& name) const; // any case; "" when absent
    bool hasHeader(const std::string& name) const;
    std::string queryValue(const std::string& name) const;
    std::string formValue(const std::string& name) const;
    bool hasFormField(const std::string& name) const;
    platform::FormFields form() const; // the form items by name
};

struct LoopbackReply {
    enum class Kind { Answer, CloseConnection, Silence };

    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    Headers headers;
    double delaySeconds = 0; // real time the server waits before answering
    bool gzip = false; // send the body gzip-compressed with "Content-Encoding: gzip"
    bool chunked = false; // send the body in chunks, without "Content-Length"
    // When set, announces the whole body but sends only its first bytes, then
    // keeps the connection open without a word (a transfer that stalls midway).
    std::optional<size_t> stallAfterBytes;
    // When set, announces the whole body but sends only its first bytes, then
    // closes the connection (a transfer cut midway, as a network that drops it).
    std::optional<size_t> cutAfterBytes;
    // When set, sends the body again and again, without end, until the client
    // closes the connection (a reply that never ends); it announces no length
    // unless `headers` name a "Content-Length" (a size it does not keep to).
    bool endless = false;
    // When set, sends the body `paceBytes` at a time, one piece every
    // `paceSeconds` after the head (a slow network that keeps moving).
    size_t paceBytes = 0;
    double paceSeconds = 0;
    Kind kind = Kind::Answer;

    static LoopbackReply json(const platform::Json& value, int status = 200);
    static LoopbackReply text(std::string body, std::string contentType = "text/plain", int status = 200);
    // Closes the connection without answering.
    static LoopbackReply closeConnection();
    // Never answers; the connection stays open until the server stops.
    static LoopbackReply silence();
};

class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackReply(const RecordedRequest&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>"
    std::string url() const;
    std::string url(const std::string& path) const; // url() + path

    // Answers requests of `method` ("" = any) on `path` (escaped, without query).
    void route(const std::string& method, const std::string& path, Handler handler);
    // Replies handed out one per request, in order, before any route.
    void enqueue(LoopbackReply reply);
    void setFallback(Handler handler);
    // Reads every request that comes later `bytes` at a time, one read every
    // `seconds` (a peer that takes a body slowly); 0 bytes reads as fast as it
    // comes. Connections made later get a receive buffer of about `bytes`, so
    // set it before the first request.
    void setReadPace(size_t bytes, double seconds);

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    RecordedRequest lastRequest() const; // empty when none came
    void clearRequests();
    // Replies it holds back (silence, a stall midway) whose client closed the
    // connection: a transfer the client aborted.
    size_t abandonedReplies() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Decodes a multipart body with the boundary of `contentType`.
std::vector<RecordedPart> parseMultipart(const std::string& contentType, const std::string& body);

} // namespace testsupport
