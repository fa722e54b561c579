#pragma once
// An HTTP client bound to one base address: builds form, query and multipart
// requests with the client's default headers, makes an operation of the
// registered reader class for each, and runs it on the shared network thread.
// Callbacks run on the main loop.
#include "platform/net/HttpRequestOperation.h"
#include "platform/net/MultipartFormData.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/net/URLEncoding.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class HttpClient {
public:
    using OperationFactory = std::function<HttpRequestOperation::Ptr(HttpRequest)>;

    // The base address gets one trailing "/" before relative paths resolve.
    explicit HttpClient(std::string baseURL);
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const std::string& baseURL() const { return baseURL_; }
    void setBaseURL(std::string baseURL);

    // Headers every request of this client carries. Defaults: "User-Agent" and
    // "Accept-Language"; an empty value removes a header.
    void setDefaultHeader(const std::string& name, const std::string& value);
    std::string defaultValueForHeader(const std::string& name) const;
    // Reader class of this client's replies (default: raw data).
    void registerOperationFactory(OperationFactory factory);
    // Seconds before a request gives up (default 60).
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }
    double timeoutInterval() const { return timeout_; }

    std::string urlForPath(const std::string& path) const;
    // GET (and HEAD, DELETE) put the fields into the query; other methods send
    // them as a form body "application/x-www-form-urlencoded; charset=utf-8".
    HttpRequest requestWithMethod(
        const std::string& method, const std::string& path, const FormFields& fields) const;
    // A multipart request with the client's headers; `form` may be empty.
    HttpRequest multipartFormRequest(
        const std::string& method, const std::string& path, const MultipartFormData& form) const;

    // An operation of the registered reader class, callbacks installed, not started.
    HttpRequestOperation::Ptr HTTPRequestOperationWithRequest(
        HttpRequest request, HttpRequestOperation::Success success, HttpRequestOperation::Failure failure);
    // Starts an operation and keeps it until it ends, so cancelAllOperations() reaches it.
    void enqueueHTTPRequestOperation(const HttpRequestOperation::Ptr& operation);
    void cancelAllOperations();

    HttpRequestOperation::Ptr getPath(const std::string& path, const FormFields& fields,
        HttpRequestOperation::Success success, HttpRequestOperation::Failure failure);
    HttpRequestOperation::Ptr postPath(const std::string& path, const FormFields& fields,
        HttpRequestOperation::Success success, HttpRequestOperation::Failure failure);

    // The network as seen for the base address's host: Unknown until the first
    // report. The first question (or handler) starts the client's monitor.
    ReachabilityMonitor::Status networkReachabilityStatus();
    void setReachabilityStatusChangeBlock(std::function<void(ReachabilityMonitor::Status)> block);

    // "<app>/<version> (<model>; iOS <system>; Scale/<scale>)" with this machine's values.
    static std::string defaultUserAgent();
    // The preferred languages joined by ", ", then ", en-us;q=0.8".
    static std::string defaultAcceptLanguage();

private:
    std::string baseURL_;
    HttpRequest::HeaderList defaultHeaders_;
    OperationFactory factory_;
    double timeout_ = 60;
    std::mutex operationsMutex_;
    std::vector<std::weak_ptr<HttpRequestOperation>> operations_;
    std::shared_ptr<ReachabilityMonitor> reachability_;
    ReachabilityMonitor& reachability();
};

} // namespace platform
