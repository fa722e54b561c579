#include "platform/ui/RemoteImageLoader.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/net/URLEncoding.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Counts the body as it arrives and reports it on the main loop.
class ImageOperation : public HttpRequestOperation {
public:
    using Report = std::function<void(long long, long long)>;
    ImageOperation(HttpRequest request, Report report)
        : HttpRequestOperation(std::move(request)), report_(std::move(report))
    {
    }

protected:
    bool didReceiveResponse(const HttpResponse& head) override
    {
        std::string length = head.header("Content-Length");
        expected_ = length.empty() ? -1 : std::atoll(length.c_str());
        return true;
    }
    bool didReceiveData(const char* data, size_t size) override
    {
        if (!HttpRequestOperation::didReceiveData(data, size))
            return false;
        received_ += static_cast<long long>(size);
        RunLoop::main().post([report = report_, r = received_, e = expected_] { report(r, e); });
        return true;
    }

private:
    Report report_;
    long long received_ = 0;
    long long expected_ = -1;
};

} // namespace

RemoteImageLoader& RemoteImageLoader::sharedLoader()
{
    static RemoteImageLoader loader(RemoteImageCache::sharedCache());
    return loader;
}

RemoteImageLoader& RemoteImageLoader::secondLoader()
{
    static RemoteImageLoader loader(RemoteImageCache::secondCache());
    return loader;
}

unsigned long RemoteImageLoader::load(
    const std::string& url, unsigned options, Completion completion, Progress progress)
{
    if (!URLEncoding::isWebAddress(url)) {
        if (completion)
            completion(nullptr, NetError{.code = NetError::BadURL, .message = "unsupported URL"},
                RemoteImageCache::Source::None);
        return 0;
    }
    if (!(options & RefreshCached)) {
        RemoteImageCache::Source source;
        if (auto image = cache_.imageFromCache(url, &source)) {
            if (completion)
                completion(image, std::nullopt, source);
            return 0;
        }
    }
    if (failed_.count(url) && !(options & RetryFailed)) {
        if (completion)
            completion(nullptr, NetError{.code = NetError::Unknown, .message = "the address failed before"},
                RemoteImageCache::Source::None);
        return 0;
    }
    unsigned long ticket = nextTicket_++;
    auto& pending = pending_[url];
    pending.waiters.push_back({ticket, std::move(completion), std::move(progress)});
    if (pending.operation)
        return ticket;

    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeout_;
    request.setHeader("Accept", "image/*;q=0.8");
    auto operation = std::make_shared<ImageOperation>(
        std::move(request), [this, url](long long r, long long e) { reportProgress(url, r, e); });
    pending.operation = operation;
    operation->setCompletionBlockWithSuccess(
        [this, url](const HttpRequestOperation::Ptr&, const Json& body) {
            std::vector<std::uint8_t> bytes;
            if (body.is_binary())
                bytes.assign(body.get_binary().begin(), body.get_binary().end());
            // Decoded off the main loop: a hostile picture may take up to
            // Image::kMaxDecodeSeconds before it is refused.
            const auto found = pending_.find(url);
            if (found == pending_.end())
                return;
            const auto operation = found->second.operation;
            std::string file(bytes.begin(), bytes.end());
            Image::decodeInBackground(std::move(bytes),
                [this, url, operation, file = std::move(file)](ImagePtr image, Image::Refusal) {
                    auto it = pending_.find(url);
                    if (it == pending_.end() || it->second.operation != operation)
                        return; // cancelled meanwhile
                    if (!image) {
                        finish(url, nullptr,
                            NetError{.code = NetError::CannotDecodeContentData,
                                .message = "the reply is no picture"});
                        return;
                    }
                    cache_.store(url, image, file);
                    finish(url, image, std::nullopt);
                });
        },
        [this, url](
            const HttpRequestOperation::Ptr&, const NetError& error) { finish(url, nullptr, error); });
    operation->start();
    return ticket;
}

void RemoteImageLoader::finish(const std::string& url, ImagePtr image, const std::optional<NetError>& error)
{
    auto it = pending_.find(url);
    if (it == pending_.end())
        return;
    auto waiters = std::move(it->second.waiters);
    pending_.erase(it);
    if (image)
        failed_.erase(url);
    else
        failed_.insert(url);
    for (auto& w : waiters)
        if (w.completion)
            w.completion(image, error, RemoteImageCache::Source::None);
}

void RemoteImageLoader::reportProgress(const std::string& url, long long received, long long expected)
{
    auto it = pending_.find(url);
    if (it == pending_.end())
        return;
    auto waiters = it->second.waiters;
    for (auto& w : waiters)
        if (w.progress)
            w.progress(received, expected);
}

void RemoteImageLoader::cancel(unsigned long ticket)
{
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        auto& waiters = it->second.waiters;
        auto w = std::find_if(
            waiters.begin(), waiters.end(), [&](const Waiter& x) { return x.ticket == ticket; });
        if (w == waiters.end())
            continue;
        waiters.erase(w);
        if (waiters.empty()) {
            it->second.operation->cancel();
            pending_.erase(it);
        }
        return;
    }
}

void RemoteImageLoader::cancelAll()
{
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [url, p] : pending)
        p.operation->cancel();
}

} // namespace platform
