#include "platform/net/NetworkEngine.h"

#include "platform/net/HttpRequestOperation.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

struct Transfer {
    std::shared_ptr<HttpRequestOperation> operation;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool headReported = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Hands the reply head to the operation once, before the first body byte (or at
// the end, for a reply without a body). False when the operation aborts.
bool reportHead(Transfer& transfer)
{
    if (transfer.headReported)
        return true;
    transfer.headReported = true;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.statusCode = status;
    char* finalURL = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &finalURL);
    transfer.response.url = finalURL ? finalURL : transfer.operation->request().url;
    return transfer.operation->didReceiveResponse(transfer.response);
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (!reportHead(transfer) || !transfer.operation->didReceiveData(data, size * count))
        return 0; // aborts the transfer
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after a redirect or an interim reply) starts a new head.
        transfer->response.headers.clear();
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        size_t valueStart = colon + 1;
        while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
            ++valueStart;
        transfer->response.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
    }
    return size * count;
}

NetError errorFor(CURLcode code, const char* detail)
{
    NetError error;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        error.code = NetError::TimedOut;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        error.code = NetError::CannotFindHost;
        break;
    case CURLE_COULDNT_CONNECT:
        error.code = NetError::CannotConnectToHost;
        break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        error.code = NetError::BadURL;
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        error.code = NetError::NetworkConnectionLost;
        break;
    case CURLE_BAD_CONTENT_ENCODING:
        error.code = NetError::CannotDecodeContentData;
        break;
    default:
        error.code = NetError::Unknown;
        break;
    }
    error.message = (detail && *detail) ? detail : curl_easy_strerror(code);
    return error;
}

std::string noProxyList()
{
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(name); value && *value)
            return std::string(value) + "," + list;
    return list;
}

} // namespace

struct NetworkEngine::Impl {
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    bool stopping = false;
    std::vector<std::shared_ptr<HttpRequestOperation>> pendingAdds;
    std::vector<std::shared_ptr<HttpRequestOperation>> pendingCancels;
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    const std::string noProxy = noProxyList();

    void loop();
    void begin(const std::shared_ptr<HttpRequestOperation>& operation);
    void finish(CURL* easy, CURLcode result);
    void drop(const HttpRequestOperation* operation);
    static void release(Transfer& transfer, CURLM* multi);
};

NetworkEngine& NetworkEngine::shared()
{
    // Never destroyed: singletons that outlive static destruction may still cancel
    // or drop operations while the process exits.
    static NetworkEngine* engine = new NetworkEngine;
    return *engine;
}

NetworkEngine::NetworkEngine() : impl_(std::make_unique<Impl>())
{
    // Made first so that it outlives this thread, which hands replies to it.
    HttpRequestOperation::processingQueue();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    impl_->thread = std::thread([impl = impl_.get()] { impl->loop(); });
}

NetworkEngine::~NetworkEngine()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    impl_->thread.join();
    for (auto& [easy, transfer] : impl_->running)
        Impl::release(*transfer, impl_->multi);
    impl_->running.clear();
    curl_multi_cleanup(impl_->multi);
}

void NetworkEngine::add(std::shared_ptr<HttpRequestOperation> operation)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->pendingAdds.push_back(std::move(operation));
    }
    curl_multi_wakeup(impl_->multi);
}

void NetworkEngine::cancel(std::shared_ptr<HttpRequestOperation> operation)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->pendingCancels.push_back(std::move(operation));
    }
    curl_multi_wakeup(impl_->multi);
}

void NetworkEngine::Impl::release(Transfer& transfer, CURLM* multi)
{
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
}

void NetworkEngine::Impl::loop()
{
    for (;;) {
        std::vector<std::shared_ptr<HttpRequestOperation>> adds;
        std::vector<std::shared_ptr<HttpRequestOperation>> cancels;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            adds.swap(pendingAdds);
            cancels.swap(pendingCancels);
        }
        // Cancels first: a transfer paused just before another to the same file starts stops writing first.
        for (const auto& operation : cancels)
            drop(operation.get());
        for (const auto& operation : adds)
            begin(operation);

        int runningCount = 0;
        curl_multi_perform(multi, &runningCount);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE)
                finish(message->easy_handle, message->data.result);
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

void NetworkEngine::Impl::begin(const std::shared_ptr<HttpRequestOperation>& operation)
{
    if (operation->isCancelled())
        return;
    const HttpRequest& request = operation->request();
    auto transfer = std::make_unique<Transfer>();
    transfer->operation = operation;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Only web addresses are fetched, and a redirect cannot lead anywhere else.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    // Asks for compressed replies and inflates them.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000);
    if (timeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    for (const auto& [name, value] : request.headers)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    // libcurl would otherwise add its own.
    if (!request.hasHeader("Content-Type"))
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type:");
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    curl_multi_add_handle(multi, easy);
    running.emplace(easy, std::move(transfer));
}

void NetworkEngine::Impl::finish(CURL* easy, CURLcode result)
{
    auto found = running.find(easy);
    if (found == running.end())
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    running.erase(found);

    std::optional<NetError> error;
    if (result != CURLE_OK)
        error = errorFor(result, transfer->errorText);
    else if (!reportHead(*transfer))
        error = NetError{"NSURLErrorDomain", NetError::Cancelled, "The reply was refused."};
    release(*transfer, multi);
    auto operation = std::move(transfer->operation);
    operation->transferDidFinish(
        transfer->headReported ? std::move(transfer->response) : HttpResponse{}, std::move(error));
}

void NetworkEngine::Impl::drop(const HttpRequestOperation* operation)
{
    for (auto it = running.begin(); it != running.end(); ++it) {
        if (it->second->operation.get() == operation) {
            release(*it->second, multi);
            running.erase(it);
            return;
        }
    }
}

} // namespace platform
