#pragma once
// The HTTP and web-socket front of the stand-in service (Boost.Beast): one
// listening port per server of the configuration table, all served by one pool
// of I/O threads. A site answers requests through its handler; a site with a
// web-socket path upgrades requests for it and reports frames to its hooks.
// Requests larger than the body limit, and requests Beast cannot parse, get an
// error reply without reaching a handler.
#include "platform/foundation/Json.h"
#include "platform/net/URLEncoding.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hs::service {

struct UploadPart {
    std::string name; // from Content-Disposition
    std::string fileName; // "" when none
    std::string contentType;
    std::string content;
};

struct ServiceRequest {
    std::string method;
    std::string path; // decoded, without the query
    platform::QueryItems query;
    platform::FormFields fields; // query items, then form-body or multipart text fields (the body wins)
    std::vector<UploadPart> files; // multipart file parts
    std::string contentType;
    std::string body;
    std::string field(const std::string& name) const; // "" when absent
    bool has(const std::string& name) const { return fields.count(name) != 0; }
};

struct ServiceReply {
    int status = 200;
    std::string contentType = "text/plain;charset=UTF-8";
    std::string body;

    static ServiceReply json(const platform::Json& value, int status = 200);
    static ServiceReply bytes(std::string body, std::string contentType, int status = 200);
    static ServiceReply notFound();
};

// One open web-socket connection; send() may be called from any thread.
class WebSocketPeer {
public:
    virtual ~WebSocketPeer() = default;
    virtual void send(std::string text) = 0;
    virtual void close() = 0;
};

struct Site {
    std::string name; // for messages ("terminal", "chat"...)
    std::function<ServiceReply(const ServiceRequest&)> handle;
    std::string webSocketPath; // "" when the site has no web socket
    std::function<void(const std::shared_ptr<WebSocketPeer>&, const std::string&)> received;
    std::function<void(const std::shared_ptr<WebSocketPeer>&)> closed;
};

class ServiceHttp {
public:
    static constexpr size_t kBodyLimit = 8 * 1024 * 1024;

    explicit ServiceHttp(int threads);
    ~ServiceHttp();
    ServiceHttp(const ServiceHttp&) = delete;
    ServiceHttp& operator=(const ServiceHttp&) = delete;

    // Binds the site on 127.0.0.1:`port` (0 picks a free port); the bound port,
    // or -1 with `error` saying why (a port in use, for one).
    int listen(std::shared_ptr<Site> site, int port, std::string& error);
    void start();
    // Closes every port and connection and joins the threads.
    void stop();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Parses a multipart body with the boundary of `contentType`; nothing on a broken body.
bool parseMultipart(const std::string& contentType, const std::string& body, std::vector<UploadPart>& parts);

} // namespace hs::service
