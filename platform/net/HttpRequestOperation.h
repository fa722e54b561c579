#pragma once
// One HTTP request in flight and its outcome. The transfer runs on the shared
// network thread; a finished reply is checked against the acceptable status codes
// and content types, read by readResponse() on the shared processing queue, and
// the success or failure callback then runs on the main loop. A cancelled
// operation calls neither callback.
//
// Subclasses are reply readers: they override readResponse() and responseObject()
// (the tolerant JSON reader of the core is one).
#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/NetError.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace platform {

class SerialQueue;

class HttpRequestOperation : public std::enable_shared_from_this<HttpRequestOperation> {
public:
    using Ptr = std::shared_ptr<HttpRequestOperation>;
    using Success = std::function<void(const Ptr& operation, const Json& responseObject)>;
    using Failure = std::function<void(const Ptr& operation, const NetError& error)>;

    explicit HttpRequestOperation(HttpRequest request);
    virtual ~HttpRequestOperation();
    HttpRequestOperation(const HttpRequestOperation&) = delete;
    HttpRequestOperation& operator=(const HttpRequestOperation&) = delete;

    const HttpRequest& request() const { return request_; }
    // The reply head and body; read them once isFinished() holds (the callbacks may).
    const HttpResponse& response() const { return response_; }
    bool hasResponse() const { return response_.statusCode != 0; }
    const std::string& responseData() const { return responseData_; }
    // The body decoded in the charset the reply names (UTF-8 when none).
    std::optional<std::string> responseString() const;
    // The transfer's own error: network failure, unacceptable status or content type.
    const std::optional<NetError>& requestError() const { return requestError_; }
    // The error to report: the reader's error when it failed, else the transfer's.
    virtual std::optional<NetError> error() const;

    // Acceptable status codes (default 200 to 299).
    void setAcceptableStatusCodes(std::set<long> codes) { acceptableStatusCodes_ = std::move(codes); }
    // Acceptable media types in lower case; empty accepts any (the default).
    void setAcceptableContentTypes(std::set<std::string> types)
    {
        acceptableContentTypes_ = std::move(types);
    }
    const std::set<std::string>& acceptableContentTypes() const { return acceptableContentTypes_; }

    // Installs the callbacks; both run on the main loop. The raw-data operation's
    // success receives the body as a binary Json value.
    void setCompletionBlockWithSuccess(Success success, Failure failure);

    // Hands the operation to the network thread. Starting twice does nothing.
    void start();
    // Stops the transfer; neither callback runs afterwards (main thread).
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    // Cancels every operation started and not yet answered, whoever started it
    // (the program's end: nothing it does waits on the network). Main thread.
    static void cancelAll();
    bool isFinished() const { return finished_.load(); }
    bool isExecuting() const { return started_.load() && !finished_.load(); }

    // The shared serial queue on which every reply is read.
    static SerialQueue& processingQueue();

    // Network thread: a line of a reply's head came. Whether one did tells a
    // connection the host let go before it said a word from a reply cut short.
    void noteReplyBegun() { replyBegun_ = true; }
    bool replyBegun() const { return replyBegun_.load(); }
    // Network thread: the reply head arrived, before its first body byte (or at
    // the end of a reply without body). Returning false aborts the transfer.
    virtual bool didReceiveResponse(const HttpResponse& head) { return true; }
    // Network thread: the next chunk of the body; the default keeps it in memory,
    // up to maximumResponseSize() bytes as decoded, and refuses a longer reply.
    // Returning false aborts the transfer (set abortError() to say why).
    virtual bool didReceiveData(const char* data, size_t size);

    // A body held in memory: a compressed reply expands on arrival (61 KB of gzip
    // can become 60 MB), so what arrives is counted after decoding. 32 MB holds
    // any picture or file a reply in memory carries; readers lower it.
    static constexpr size_t kMaxResponseSize = 32u * 1024 * 1024;
    void setMaximumResponseSize(size_t bytes) { maximumResponseSize_ = bytes; }
    size_t maximumResponseSize() const { return maximumResponseSize_; }
    // Network thread only: the transfer ended (error set for network failures).
    void transferDidFinish(HttpResponse response, std::optional<NetError> error);

protected:
    // Network thread: why a hook aborted the transfer; reported instead of the network error.
    void setAbortError(NetError error) { abortError_ = std::move(error); }
    // Network thread: the transfer ended, before the reply is checked and read.
    virtual void didFinishTransfer() { }
    HttpRequest& mutableRequest() { return request_; }

    // Reads the reply on the processing queue; returns the reading error, if any.
    // The default keeps the raw data.
    virtual std::optional<NetError> readResponse() { return std::nullopt; }
    // The value handed to success: the raw body as binary by default.
    virtual Json responseObject() const;
    // The value success receives, on the main thread: by default a copy of
    // responseObject() kept here; readers that keep their parsed value hand it out
    // by reference instead of copying it.
    virtual const Json& deliveredObject();

private:
    std::optional<NetError> validateResponse() const;
    void deliver();
    // Ends the request's activity and drops its blocks, once: after the reply was
    // delivered, or when the loop discarded the delivery (so a callback that holds
    // the operation cannot keep it, and the activity count, alive).
    void settleDelivery();

    HttpRequest request_;
    HttpResponse response_;
    std::string responseData_;
    std::optional<NetError> requestError_;
    std::optional<NetError> abortError_;
    Json delivered_;
    std::set<long> acceptableStatusCodes_;
    std::set<std::string> acceptableContentTypes_;
    size_t maximumResponseSize_ = kMaxResponseSize;
    std::mutex blocksMutex_;
    Success success_;
    Failure failure_;
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> activityCounted_{false};
    std::atomic<bool> replyBegun_{false};
};

} // namespace platform
