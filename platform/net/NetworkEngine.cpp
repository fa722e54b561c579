#include "platform/net/NetworkEngine.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/LongLived.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpRequestOperation.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Bound when the engine starts, before any transfer exists.
const CurlLibrary* curl = nullptr;

// Hands a body of pieces to libcurl as it asks for more, reading a file piece in
// small chunks. A file that cannot be read, or is not the size it had when the
// request was made, stops the transfer: a short or different body never goes out whole.
class PieceReader {
public:
    explicit PieceReader(const std::vector<HttpRequest::BodyPiece>& pieces) : pieces_(pieces) { }
    ~PieceReader() { closeFile(); }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // Up to `capacity` bytes into `buffer`; 0 at the end; CURL_READFUNC_ABORT with problem() set.
    size_t read(char* buffer, size_t capacity)
    {
        while (index_ < pieces_.size()) {
            const HttpRequest::BodyPiece& piece = pieces_[index_];
            const size_t got = piece.filePath.empty() ? readBytes(piece, buffer, capacity)
                                                      : readFile(piece, buffer, capacity);
            if (!problem_.empty())
                return CURL_READFUNC_ABORT;
            if (got > 0)
                return got;
            ++index_;
            offset_ = 0;
            closeFile();
        }
        return 0;
    }

    // Starts again from the first byte (libcurl resends the body after some replies).
    void rewind()
    {
        index_ = 0;
        offset_ = 0;
        closeFile();
        problem_.clear();
    }

    const std::string& problem() const { return problem_; }

private:
    size_t readBytes(const HttpRequest::BodyPiece& piece, char* buffer, size_t capacity)
    {
        const size_t count = std::min<size_t>(capacity, piece.bytes.size() - offset_);
        std::copy_n(piece.bytes.data() + offset_, count, buffer);
        offset_ += count;
        return count;
    }

    size_t readFile(const HttpRequest::BodyPiece& piece, char* buffer, size_t capacity)
    {
        if (offset_ == 0 && file_ < 0) {
            // Only a regular file is sent: a name that stands for a pipe would
            // hold the network thread in open() for good.
            file_ = platform::FileSystem::openRegularFile(piece.filePath, O_RDONLY);
            struct stat info {};
            if (file_ < 0 || ::fstat(file_, &info) != 0) {
                problem_ = "The file to send cannot be read: " + piece.filePath;
                return 0;
            }
            if (std::uint64_t(info.st_size) != piece.fileSize) {
                problem_ = "The file to send changed size: " + piece.filePath;
                return 0;
            }
        }
        const std::uint64_t left = piece.fileSize - offset_;
        if (left == 0) {
            // Grown since it was measured: what went out is not the whole file.
            char past = 0;
            if (readSome(&past, 1) != 0)
                problem_ = "The file to send changed size: " + piece.filePath;
            return 0;
        }
        const ssize_t got
            = readSome(buffer, static_cast<size_t>(std::min<std::uint64_t>(left, std::min<size_t>(capacity, kChunk))));
        if (got <= 0) {
            problem_ = "The file to send changed size: " + piece.filePath;
            return 0;
        }
        offset_ += static_cast<std::uint64_t>(got);
        return static_cast<size_t>(got);
    }

    ssize_t readSome(char* buffer, size_t size) const
    {
        ssize_t got = 0;
        do
            got = ::read(file_, buffer, size);
        while (got < 0 && errno == EINTR);
        return got;
    }

    void closeFile()
    {
        if (file_ >= 0)
            ::close(file_);
        file_ = -1;
    }

    static constexpr size_t kChunk = 64 * 1024;
    const std::vector<HttpRequest::BodyPiece>& pieces_;
    size_t index_ = 0;
    std::uint64_t offset_ = 0;
    int file_ = -1;
    std::string problem_;
};

using Clock = std::chrono::steady_clock;

// A request's time-out is a stretch without progress, not a deadline on the
// whole exchange: a film sent or fetched over a slow network for an hour goes
// on while it moves. A stretch that moves nothing ends it, and so does one in
// which a body moves less than a floor, so that a peer dripping a byte now and
// then cannot hold the transfer for good. The floor is far below any phone's
// network (1 KiB a second of the stretch).
class ProgressWatch {
public:
    explicit ProgressWatch(double seconds)
        : interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))),
          floor_(std::max<std::uint64_t>(1, static_cast<std::uint64_t>(seconds * kFloorPerSecond))),
          lastMove_(Clock::now()),
          stretchStart_(lastMove_)
    {
    }

    bool enabled() const { return interval_ > Clock::duration::zero(); }
    Clock::duration interval() const { return interval_; }

    // `moved`: every byte so far, both ways; `inBody`: a body is going out or
    // coming in (waiting for a connection or a reply's head is judged by any
    // byte). False once the transfer is to end.
    bool moving(std::uint64_t moved, bool inBody, Clock::time_point now)
    {
        if (!enabled())
            return true;
        if (moved != moved_) {
            moved_ = moved;
            lastMove_ = now;
        }
        if (now - lastMove_ >= interval_) {
            why_ = "moved nothing";
            return false;
        }
        if (!inBody) {
            stretchStart_ = now;
            movedAtStretch_ = moved;
            return true;
        }
        if (now - stretchStart_ >= interval_) {
            if (moved - movedAtStretch_ < floor_) {
                why_ = "moved too little";
                return false;
            }
            stretchStart_ = now;
            movedAtStretch_ = moved;
        }
        return true;
    }

    const char* why() const { return why_; }

private:
    static constexpr double kFloorPerSecond = 1024;
    Clock::duration interval_;
    std::uint64_t floor_;
    std::uint64_t moved_ = 0;
    Clock::time_point lastMove_;
    Clock::time_point stretchStart_;
    std::uint64_t movedAtStretch_ = 0;
    const char* why_ = "";
};

struct Transfer {
    explicit Transfer(double timeoutSeconds) : watch(timeoutSeconds) { }
    std::shared_ptr<HttpRequestOperation> operation;
    std::unique_ptr<PieceReader> body; // a body of pieces, read while it is sent
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool headReported = false;
    std::uint64_t headBytes = 0; // of every head received, interim ones too
    ProgressWatch watch;
    bool stalled = false; // ended by the watch
    long connectionPort = 0; // the local port of the connection last found
    int connection = -1; // its socket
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
    curl->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.statusCode = status;
    char* finalURL = nullptr;
    curl->easyGetinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &finalURL);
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
    transfer->headBytes += size * count;
    transfer->operation->noteReplyBegun();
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

size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    return static_cast<Transfer*>(user)->body->read(buffer, size * count);
}

// Every connection the engine opened (network thread only): libcurl names a
// transfer's connection only once it is over, so it is found by its local port.
std::vector<int>& openConnections()
{
    static auto* fds = new std::vector<int>;
    return *fds;
}

int connectionOf(Transfer& transfer)
{
    long port = 0;
    if (curl->easyGetinfo(transfer.easy, CURLINFO_LOCAL_PORT, &port) != CURLE_OK || port <= 0)
        return -1;
    if (port == transfer.connectionPort)
        return transfer.connection;
    transfer.connectionPort = port;
    transfer.connection = -1;
    for (const int fd : openConnections()) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        const long local = address.ss_family == AF_INET
            ? ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port)
            : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
                                            : 0;
        if (local == port)
            return transfer.connection = fd;
    }
    return -1;
}

// Bytes of the body the peer has taken: what libcurl handed to the socket less
// what still waits in the socket's queue (a send buffer of megabytes would
// otherwise count as moved long before it reaches a slow network).
std::uint64_t bodySent(Transfer& transfer, curl_off_t handed)
{
    if (handed <= 0)
        return 0;
    const int socket = connectionOf(transfer);
    int queued = 0;
    if (socket < 0 || ::ioctl(socket, SIOCOUTQ, &queued) != 0 || queued < 0)
        return static_cast<std::uint64_t>(handed);
    return static_cast<std::uint64_t>(std::max<curl_off_t>(0, handed - queued));
}

// Called by libcurl all along a transfer, also while nothing moves; non-zero ends it.
int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t toSend, curl_off_t handed)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::uint64_t sent = bodySent(transfer, handed);
    const bool sending = toSend > 0 && handed > 0 && sent < static_cast<std::uint64_t>(toSend);
    const bool receiving = received > 0;
    const std::uint64_t moved
        = transfer.headBytes + static_cast<std::uint64_t>(std::max<curl_off_t>(0, received)) + sent;
    if (transfer.watch.moving(moved, sending || receiving, Clock::now()))
        return 0;
    transfer.stalled = true;
    return 1;
}

int onSeek(void* user, curl_off_t offset, int origin)
{
    if (offset != 0 || origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    static_cast<Transfer*>(user)->body->rewind();
    return CURL_SEEKFUNC_OK;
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
    error.message = (detail && *detail) ? detail : curl->easyStrerror(code);
    return error;
}

// libcurl keeps a connection open for the next transfer to its host: an idle
// one brings nothing by itself (a transfer on it is work in flight), so it is
// the engine's own for as long as it is kept.
curl_socket_t openConnection(void*, curlsocktype, curl_sockaddr* address)
{
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    LongLived::keepSocket(fd);
    if (fd >= 0)
        openConnections().push_back(fd);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int closeConnection(void*, curl_socket_t fd)
{
    LongLived::forgetSocket(fd);
    std::erase(openConnections(), fd);
    return ::close(fd);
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
    // Why libcurl could not be loaded; every transfer then fails saying so.
    std::string missing;

    void loop();
    void begin(const std::shared_ptr<HttpRequestOperation>& operation);
    void finish(CURL* easy, CURLcode result);
    int pollMilliseconds() const;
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
    curl = CurlLibrary::load(impl_->missing);
    if (!curl)
        return;
    curl->globalInit(CURL_GLOBAL_DEFAULT);
    // The multi handle's wake-up pair lives with the engine.
    LongLived::keepDescriptorsOpenedDuring([&] { impl_->multi = curl->multiInit(); });
    impl_->thread = std::thread([impl = impl_.get()] {
        LongLived::nameLongLivedThread("hs-network");
        impl->loop();
    });
}

NetworkEngine::~NetworkEngine()
{
    if (!impl_->multi)
        return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl->multiWakeup(impl_->multi);
    impl_->thread.join();
    for (auto& [easy, transfer] : impl_->running)
        Impl::release(*transfer, impl_->multi);
    impl_->running.clear();
    curl->multiCleanup(impl_->multi);
}

void NetworkEngine::add(std::shared_ptr<HttpRequestOperation> operation)
{
    if (!impl_->multi) {
        // Ends off the caller's thread, as a transfer would.
        HttpRequestOperation::processingQueue().async([operation, why = impl_->missing] {
            operation->transferDidFinish(
                HttpResponse{}, NetError{"NSURLErrorDomain", NetError::Unknown, why});
        });
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->pendingAdds.push_back(std::move(operation));
    }
    curl->multiWakeup(impl_->multi);
}

void NetworkEngine::cancel(std::shared_ptr<HttpRequestOperation> operation)
{
    if (!impl_->multi)
        return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->pendingCancels.push_back(std::move(operation));
    }
    curl->multiWakeup(impl_->multi);
}

void NetworkEngine::Impl::release(Transfer& transfer, CURLM* multi)
{
    curl->multiRemoveHandle(multi, transfer.easy);
    curl->easyCleanup(transfer.easy);
    curl->slistFreeAll(transfer.headers);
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
        curl->multiPerform(multi, &runningCount);
        int queued = 0;
        while (CURLMsg* message = curl->multiInfoRead(multi, &queued))
            if (message->msg == CURLMSG_DONE)
                finish(message->easy_handle, message->data.result);
        curl->multiPoll(multi, nullptr, 0, pollMilliseconds(), nullptr);
    }
}

// libcurl asks for nothing while a transfer is idle: the loop comes back often
// enough in a transfer's time-out for its watch to end it near the time.
int NetworkEngine::Impl::pollMilliseconds() const
{
    auto wait = std::chrono::milliseconds(1000);
    for (const auto& [easy, transfer] : running)
        if (transfer->watch.enabled())
            wait = std::min(wait,
                std::max(std::chrono::milliseconds(10),
                    std::chrono::duration_cast<std::chrono::milliseconds>(transfer->watch.interval() / 8)));
    return static_cast<int>(wait.count());
}

void NetworkEngine::Impl::begin(const std::shared_ptr<HttpRequestOperation>& operation)
{
    if (operation->isCancelled())
        return;
    const HttpRequest& request = operation->request();
    auto transfer = std::make_unique<Transfer>(request.timeoutSeconds);
    transfer->operation = operation;
    CURL* easy = curl->easyInit();
    transfer->easy = easy;

    curl->easySetopt(easy, CURLOPT_URL, request.url.c_str());
    curl->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Only web addresses are fetched, and a redirect cannot lead anywhere else.
    curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easySetopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    // Asks for compressed replies and inflates them, unless the request names its
    // own encoding: then the body is kept as it came (a download stores the file
    // as the server holds it, and a small compressed reply cannot grow on disk).
    if (request.hasHeader("Accept-Encoding"))
        curl->easySetopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    else
        curl->easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // No deadline on the whole transfer: the watch ends it when it stops moving.
    const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000);
    if (timeoutMs > 0) {
        curl->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl->easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl->easySetopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl->easySetopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    }
    curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl->easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl->easySetopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl->easySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl->easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl->easySetopt(easy, CURLOPT_OPENSOCKETFUNCTION, openConnection);
    curl->easySetopt(easy, CURLOPT_CLOSESOCKETFUNCTION, closeConnection);

    if (request.method == "GET") {
        curl->easySetopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl->easySetopt(easy, CURLOPT_NOBODY, 1L);
    } else if (!request.bodyPieces.empty()) {
        transfer->body = std::make_unique<PieceReader>(request.bodyPieces);
        curl->easySetopt(easy, CURLOPT_POST, 1L);
        curl->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodySize()));
        curl->easySetopt(easy, CURLOPT_READFUNCTION, onRead);
        curl->easySetopt(easy, CURLOPT_READDATA, transfer.get());
        curl->easySetopt(easy, CURLOPT_SEEKFUNCTION, onSeek);
        curl->easySetopt(easy, CURLOPT_SEEKDATA, transfer.get());
        if (request.method != "POST")
            curl->easySetopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else {
        curl->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl->easySetopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
        if (request.method != "POST")
            curl->easySetopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    for (const auto& [name, value] : request.headers)
        transfer->headers = curl->slistAppend(transfer->headers, (name + ": " + value).c_str());
    // libcurl would otherwise add its own.
    if (!request.hasHeader("Content-Type"))
        transfer->headers = curl->slistAppend(transfer->headers, "Content-Type:");
    transfer->headers = curl->slistAppend(transfer->headers, "Expect:");
    curl->easySetopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    curl->multiAddHandle(multi, easy);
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
    if (transfer->stalled)
        error = NetError{"NSURLErrorDomain", NetError::TimedOut,
            "The transfer " + std::string(transfer->watch.why()) + " in a stretch of its time-out."};
    else if (transfer->body && !transfer->body->problem().empty())
        error = NetError{"NSURLErrorDomain", NetError::Unknown, transfer->body->problem()};
    else if (result != CURLE_OK)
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
