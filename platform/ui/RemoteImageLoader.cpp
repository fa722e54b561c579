#include "platform/ui/RemoteImageLoader.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/net/URLEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

const char* const kNotNow = "the picture could not be decoded now";

// Whether a failed download is what the address gives (a reply with an error
// status, an empty or oversized one), so that it stays refused; a time-out, a
// lost connection or an unreachable host is tried again when next shown.
bool replyRefused(const NetError& error)
{
    return error.code == NetError::BadServerResponse || error.code == NetError::ZeroByteResource
        || error.code == NetError::DataLengthExceedsMaximum || error.code == NetError::CannotDecodeContentData
        || error.code == NetError::CannotParseResponse;
}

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
    // Never destroyed: destructors and other threads may reach it during exit.
    static RemoteImageLoader& loader = *new RemoteImageLoader(RemoteImageCache::sharedCache());
    return loader;
}

RemoteImageLoader& RemoteImageLoader::secondLoader()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static RemoteImageLoader& loader = *new RemoteImageLoader(RemoteImageCache::secondCache());
    return loader;
}

unsigned long RemoteImageLoader::load(
    const std::string& url, unsigned options, Completion completion, Progress progress, Size coverPixels)
{
    if (!URLEncoding::isWebAddress(url)) {
        if (completion)
            completion(nullptr, NetError{.code = NetError::BadURL, .message = "unsupported URL"},
                RemoteImageCache::Source::None);
        return 0;
    }
    const bool useCache = !(options & RefreshCached);
    if (useCache) {
        if (auto image = cache_.imageFromMemory(url, coverPixels)) {
            if (completion)
                completion(image, std::nullopt, RemoteImageCache::Source::Memory);
            return 0;
        }
    }
    const bool joining = pending_.count(url) != 0;
    // Only whether a copy is there: it is read off the main loop.
    const bool diskCopy = !joining && useCache && cache_.hasDiskFile(url);
    if (!joining && !diskCopy && failed_.count(url) && !(options & RetryFailed)) {
        if (completion)
            completion(nullptr, NetError{.code = NetError::Unknown, .message = "the address failed before"},
                RemoteImageCache::Source::None);
        return 0;
    }
    unsigned long ticket = nextTicket_++;
    auto& pending = pending_[url];
    pending.waiters.push_back({ticket, std::move(completion), std::move(progress), coverPixels});
    if (joining)
        return ticket;
    pending.options = options;
    if (diskCopy)
        decodeDiskCopy(url);
    else
        startDownload(url);
    return ticket;
}

bool RemoteImageLoader::isCurrent(const std::string& url, unsigned long serial) const
{
    auto it = pending_.find(url);
    return it != pending_.end() && it->second.serial == serial;
}

Size RemoteImageLoader::coverForWaiters(const std::string& url) const
{
    Size cover;
    auto it = pending_.find(url);
    if (it == pending_.end())
        return cover;
    for (const Waiter& w : it->second.waiters) {
        if (w.cover.width <= 0 || w.cover.height <= 0)
            return {};
        cover.width = std::max(cover.width, w.cover.width);
        cover.height = std::max(cover.height, w.cover.height);
    }
    return cover;
}

namespace {

// The pixels of the picture a copy was reduced from: reducing keeps the size
// in points (pixels over scale), and remote pictures decode at scale 1.
Size remoteStoredPixels(const ImagePtr& image)
{
    return {
        std::round(image->pixelWidth() / image->scale()), std::round(image->pixelHeight() / image->scale())};
}

} // namespace

void RemoteImageLoader::decodeDiskCopy(const std::string& url)
{
    const unsigned long serial = pending_[url].serial = nextTicket_++;
    const Size cover = pending_[url].decodedFor = coverForWaiters(url);
    Image::decodeFileInBackground(
        cache_.diskPath(url),
        [this, url, serial](ImagePtr image, Image::Refusal refusal) {
            if (!isCurrent(url, serial))
                return; // cancelled meanwhile
            if (!image && !Image::refusesTheBytes(refusal)) {
                // The copy may be sound (the machine ran short): kept, and tried
                // again when the picture is next shown.
                finish(url, nullptr, NetError{.code = NetError::CannotDecodeContentData, .message = kNotNow},
                    RemoteImageCache::Source::None, {}, false);
                return;
            }
            if (!image) {
                // A damaged or oversized copy is worth nothing: fetch the picture again.
                cache_.removeDiskFile(url);
                startDownload(url);
                return;
            }
            const Size stored = remoteStoredPixels(image);
            cache_.store(url, image, {}, stored);
            finish(url, image, std::nullopt, RemoteImageCache::Source::Disk, stored);
        },
        1, cover);
}

void RemoteImageLoader::startDownload(const std::string& url)
{
    auto& pending = pending_[url];
    const unsigned long serial = pending.serial = nextTicket_++;
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeout_;
    request.setHeader("Accept", "image/*;q=0.8");
    auto operation = std::make_shared<ImageOperation>(
        std::move(request), [this, url](long long r, long long e) { reportProgress(url, r, e); });
    pending.operation = operation;
    operation->setCompletionBlockWithSuccess(
        [this, url, serial](const HttpRequestOperation::Ptr&, const Json& body) {
            if (!isCurrent(url, serial))
                return;
            std::vector<std::uint8_t> bytes;
            if (body.is_binary())
                bytes.assign(body.get_binary().begin(), body.get_binary().end());
            // Decoded off the main loop: a large picture takes a good part of a
            // second; a hostile one is refused by its bounds.
            std::string file(bytes.begin(), bytes.end());
            const Size cover = pending_[url].decodedFor = coverForWaiters(url);
            Image::decodeInBackground(
                std::move(bytes),
                [this, url, serial, file = std::move(file)](ImagePtr image, Image::Refusal refusal) {
                    if (!isCurrent(url, serial))
                        return; // cancelled meanwhile
                    if (!image) {
                        // Only bytes that are no picture stay refused; one the
                        // machine could not decode now is fetched again when next shown.
                        const bool lasting = Image::refusesTheBytes(refusal);
                        finish(url, nullptr,
                            NetError{.code = NetError::CannotDecodeContentData,
                                .message = lasting ? "the reply is no picture" : kNotNow},
                            RemoteImageCache::Source::None, {}, lasting);
                        return;
                    }
                    const Size stored = remoteStoredPixels(image);
                    cache_.store(url, image, file, stored);
                    finish(url, image, std::nullopt, RemoteImageCache::Source::None, stored);
                },
                1, cover);
        },
        [this, url, serial](const HttpRequestOperation::Ptr&, const NetError& error) {
            if (isCurrent(url, serial))
                finish(url, nullptr, error, RemoteImageCache::Source::None, {}, replyRefused(error));
        });
    operation->start();
}

void RemoteImageLoader::finish(const std::string& url, ImagePtr image, const std::optional<NetError>& error,
    RemoteImageCache::Source source, Size storedPixels, bool lasting)
{
    auto it = pending_.find(url);
    if (it == pending_.end())
        return;
    auto waiters = std::move(it->second.waiters);
    const unsigned options = it->second.options;
    const Size decodedFor = it->second.decodedFor;
    pending_.erase(it);
    if (image || !lasting)
        failed_.erase(url);
    else
        failed_.insert(url);
    std::vector<Waiter> wantMore;
    for (auto& w : waiters) {
        // One that joined after the decode began may need more pixels than it
        // gave: it decodes the copy just kept on disk again, at its own size.
        // Only one that asked for more than the decode covered: the decode's own
        // rounding never sends a waiter round again (and again).
        const bool askedMore = (decodedFor.width > 0 && decodedFor.height > 0)
            && (w.cover.width <= 0 || w.cover.height <= 0 || w.cover.width > decodedFor.width
                || w.cover.height > decodedFor.height);
        const Size needed = Image::reducedPixels(
            storedPixels, image ? image->orientation() : ImageOrientation::Up, w.cover);
        if (image && askedMore && (image->pixelWidth() < needed.width || image->pixelHeight() < needed.height)
            && cache_.hasDiskFile(url)) {
            wantMore.push_back(std::move(w));
            continue;
        }
        if (w.completion)
            w.completion(image, error, source);
    }
    for (auto& w : wantMore) {
        const unsigned long ticket = load(
            url, options & ~unsigned(RefreshCached), std::move(w.completion), std::move(w.progress), w.cover);
        // The waiter keeps its ticket, so that cancelling it still works.
        if (ticket)
            for (auto& [address, pending] : pending_)
                for (auto& waiter : pending.waiters)
                    if (waiter.ticket == ticket)
                        waiter.ticket = w.ticket;
    }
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
            if (it->second.operation)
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
        if (p.operation)
            p.operation->cancel();
}

} // namespace platform
