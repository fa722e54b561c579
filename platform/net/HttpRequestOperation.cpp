#include "platform/net/HttpRequestOperation.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkActivity.h"
#include "platform/net/NetworkEngine.h"

#include <sstream>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// What the console tells of a body: its kind and size, never its content.
// Request and reply bodies carry people's messages, names and phone numbers,
// which the console does not keep (secrets are masked anyway, but a message
// text has no field name to mask by).
std::string loggableBody(const std::string& contentType, size_t size)
{
    if (size == 0)
        return {};
    return "<" + std::to_string(size) + " bytes" + (contentType.empty() ? "" : " " + contentType) + ">";
}

// What the console tells of an address: all but the query's values. Queries
// carry the same texts as bodies (a homework's words and its pupils' names),
// so only their names stay, enough to tell one command from another.
std::string loggableAddress(const std::string& url)
{
    const size_t query = url.find('?');
    if (query == std::string::npos)
        return url;
    std::string out = url.substr(0, query + 1);
    size_t at = query + 1;
    while (at <= url.size()) {
        size_t end = url.find_first_of("&#", at);
        if (end == std::string::npos)
            end = url.size();
        const std::string_view pair(url.data() + at, end - at);
        out += pair.substr(0, pair.find('='));
        if (end >= url.size() || url[end] == '#')
            break;
        out += '&';
        at = end + 1;
    }
    return out;
}

std::string describeCodes(const std::set<long>& codes)
{
    // Runs of consecutive codes read as ranges: "200-299".
    std::ostringstream out;
    bool first = true;
    for (auto it = codes.begin(); it != codes.end();) {
        long start = *it, end = *it;
        auto next = std::next(it);
        while (next != codes.end() && *next == end + 1) {
            end = *next;
            ++next;
        }
        out << (first ? "" : ", ") << start;
        if (end != start)
            out << "-" << end;
        first = false;
        it = next;
    }
    return out.str();
}

std::string describeTypes(const std::set<std::string>& types)
{
    std::string text = "(";
    for (const auto& type : types)
        text += (text.size() > 1 ? ", " : "") + type;
    return text + ")";
}

std::set<long> successCodes()
{
    std::set<long> codes;
    for (long code = 200; code < 300; ++code)
        codes.insert(code);
    return codes;
}

// Every operation started and not yet settled, so that the program's end can
// abort them all without knowing whose they are.
struct LiveOperations {
    std::mutex mutex;
    std::unordered_map<const HttpRequestOperation*, std::weak_ptr<HttpRequestOperation>> started;
};

LiveOperations& liveOperations()
{
    // Never destroyed: operations may settle on other threads during exit.
    static LiveOperations* live = new LiveOperations;
    return *live;
}

void forgetLive(const HttpRequestOperation* operation)
{
    LiveOperations& live = liveOperations();
    std::lock_guard lock(live.mutex);
    live.started.erase(operation);
}

} // namespace

HttpRequestOperation::HttpRequestOperation(HttpRequest request)
    : request_(std::move(request)), acceptableStatusCodes_(successCodes())
{
}

HttpRequestOperation::~HttpRequestOperation()
{
    forgetLive(this);
    if (activityCounted_.exchange(false))
        NetworkActivity::decrement();
}

SerialQueue& HttpRequestOperation::processingQueue()
{
    // Never destroyed, like the network thread that feeds it.
    static SerialQueue* queue = new SerialQueue("http.reply.processing");
    return *queue;
}

std::optional<std::string> HttpRequestOperation::responseString() const
{
    return response_.decodeText(responseData_);
}

std::optional<NetError> HttpRequestOperation::error() const
{
    return requestError_;
}

Json HttpRequestOperation::responseObject() const
{
    return Json::binary(Json::binary_t::container_type(responseData_.begin(), responseData_.end()));
}

const Json& HttpRequestOperation::deliveredObject()
{
    delivered_ = responseObject();
    return delivered_;
}

void HttpRequestOperation::setCompletionBlockWithSuccess(Success success, Failure failure)
{
    std::lock_guard lock(blocksMutex_);
    success_ = std::move(success);
    failure_ = std::move(failure);
}

void HttpRequestOperation::start()
{
    if (started_.exchange(true) || cancelled_.load())
        return;
    Log::line(request_.method + " " + loggableAddress(request_.url) + " "
        + loggableBody(request_.header("Content-Type"), request_.bodySize()));
    activityCounted_ = true;
    NetworkActivity::increment();
    {
        LiveOperations& live = liveOperations();
        std::lock_guard lock(live.mutex);
        live.started.emplace(this, weak_from_this());
    }
    NetworkEngine::shared().add(shared_from_this());
}

void HttpRequestOperation::cancelAll()
{
    std::vector<Ptr> operations;
    {
        LiveOperations& live = liveOperations();
        std::lock_guard lock(live.mutex);
        for (const auto& [address, weak] : live.started)
            if (auto operation = weak.lock())
                operations.push_back(std::move(operation));
    }
    for (const auto& operation : operations)
        operation->cancel();
}

void HttpRequestOperation::cancel()
{
    if (cancelled_.exchange(true))
        return;
    if (started_.load() && !finished_.load())
        NetworkEngine::shared().cancel(shared_from_this());
    if (activityCounted_.exchange(false))
        NetworkActivity::decrement();
    forgetLive(this);
    std::lock_guard lock(blocksMutex_);
    success_ = nullptr;
    failure_ = nullptr;
}

std::optional<NetError> HttpRequestOperation::validateResponse() const
{
    if (!acceptableStatusCodes_.count(response_.statusCode)) {
        NetError error;
        error.code = NetError::BadServerResponse;
        error.message = "Expected status code in (" + describeCodes(acceptableStatusCodes_) + "), got "
            + std::to_string(response_.statusCode);
        return error;
    }
    // Every reply is held to the content types, an empty one too (an empty 200 of a
    // proxy or error page is no answer); one without a type counts as octet-stream.
    std::string mimeType = response_.mimeType();
    if (mimeType.empty())
        mimeType = "application/octet-stream";
    if (!acceptableContentTypes_.empty() && !acceptableContentTypes_.count(mimeType)) {
        NetError error;
        error.code = NetError::CannotDecodeContentData;
        error.message
            = "Expected content type " + describeTypes(acceptableContentTypes_) + ", got " + mimeType;
        return error;
    }
    return std::nullopt;
}

bool HttpRequestOperation::didReceiveData(const char* data, size_t size)
{
    if (size > maximumResponseSize_ || responseData_.size() > maximumResponseSize_ - size) {
        setAbortError(NetError{"NSURLErrorDomain", NetError::DataLengthExceedsMaximum,
            "The reply is longer than " + std::to_string(maximumResponseSize_) + " bytes"});
        responseData_.clear();
        responseData_.shrink_to_fit();
        return false;
    }
    responseData_.append(data, size);
    return true;
}

void HttpRequestOperation::transferDidFinish(HttpResponse response, std::optional<NetError> error)
{
    response_ = std::move(response);
    requestError_ = abortError_ ? abortError_ : std::move(error);
    didFinishTransfer();
    if (!requestError_)
        requestError_ = validateResponse();
    finished_ = true;
    // The count falls when the reply reaches the main loop (or the operation is
    // cancelled): no activity means no reply is waiting for its callback.
    if (cancelled_.load())
        return;
    if (requestError_)
        Log::line("HTTP failed " + loggableAddress(request_.url) + ": " + requestError_->message);
    else
        Log::line("HTTP " + std::to_string(response_.statusCode) + " " + loggableAddress(request_.url) + " "
            + loggableBody(response_.mimeType(), responseData_.size()));
    deliver();
}

void HttpRequestOperation::settleDelivery()
{
    forgetLive(this);
    if (activityCounted_.exchange(false))
        NetworkActivity::decrement();
    std::lock_guard lock(blocksMutex_);
    success_ = nullptr;
    failure_ = nullptr;
}

void HttpRequestOperation::deliver()
{
    auto self = shared_from_this();
    auto finish = [self](std::optional<NetError> failure) {
        // Settles the operation when the task goes, whether it ran or was discarded.
        std::shared_ptr<void> settle(nullptr, [self](void*) { self->settleDelivery(); });
        RunLoop::main().post([self, settle, failure = std::move(failure)] {
            MainThread::check("HttpRequestOperation callback");
            if (self->activityCounted_.exchange(false))
                NetworkActivity::decrement();
            Success success;
            Failure failed;
            {
                std::lock_guard lock(self->blocksMutex_);
                if (self->cancelled_.load())
                    return;
                // Dropping the blocks breaks cycles through callbacks that hold the operation.
                success = std::move(self->success_);
                failed = std::move(self->failure_);
                self->success_ = nullptr;
                self->failure_ = nullptr;
            }
            if (failure) {
                if (failed)
                    failed(self, *failure);
            } else if (success) {
                success(self, self->deliveredObject());
            }
        });
    };
    if (requestError_) {
        finish(requestError_);
        return;
    }
    processingQueue().async([self, finish] {
        if (self->cancelled_.load())
            return;
        finish(self->readResponse());
    });
}

} // namespace platform
