#pragma once
// Loads pictures from http and https addresses through the HTTP client, with the
// memory and disk cache in front. Several requests for one address share one
// download, decoded on a background thread; a copy kept on disk is read and
// decoded there too (a file larger than a picture may be is dropped unread). A
// request may ask for the pixels that cover a view: the picture is then reduced
// to them off the main loop (Image::reducedToCover), and a later request that
// needs more pixels decodes it again. Completions run on the main loop (at
// once only when the picture is in memory). Main thread only.
#include "platform/net/NetError.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImageCache.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class HttpRequestOperation;

class RemoteImageLoader {
public:
    enum Option : unsigned {
        // Try an address again although it failed before (without it, an
        // address whose reply was no picture, or came with an error status,
        // fails at once until forgetFailedURLs(); one that failed for a
        // passing reason, a time-out, a lost connection, a decode the machine
        // could not finish now, is tried again at its next request).
        RetryFailed = 1,
        LowPriority = 2,
        // Skip the cache and download again.
        RefreshCached = 4,
    };
    using Completion = std::function<void(
        ImagePtr image, const std::optional<NetError>& error, RemoteImageCache::Source source)>;
    // Bytes received so far and the size the reply announced (-1 when it did not).
    using Progress = std::function<void(long long received, long long expected)>;

    static RemoteImageLoader& sharedLoader();
    // A second loader with a disk and memory cache of its own (secondCache()).
    static RemoteImageLoader& secondLoader();
    RemoteImageCache& cache() const { return cache_; }
    // Empties the loader's cache: memory and disk, or the disk only.
    void clearCache()
    {
        cache_.clearMemory();
        cache_.clearDisk();
    }
    void clearDiskCache() { cache_.clearDisk(); }

    // Returns a ticket for cancel(); 0 when the completion already ran (the
    // picture was in memory, or the address cannot be loaded). With
    // `coverPixels`, the picture comes with no more pixels than it takes to
    // cover them (never more than its own).
    unsigned long load(const std::string& url, unsigned options, Completion completion,
        Progress progress = {}, Size coverPixels = {});
    // The completion of that ticket will not run; the download stops when nobody waits.
    void cancel(unsigned long ticket);
    void cancelAll();
    bool isLoading(const std::string& url) const { return pending_.count(url) != 0; }
    std::size_t runningCount() const { return pending_.size(); }

    bool hasFailed(const std::string& url) const { return failed_.count(url) != 0; }
    void forgetFailedURLs() { failed_.clear(); }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }

private:
    explicit RemoteImageLoader(RemoteImageCache& cache) : cache_(cache) { }
    struct Waiter {
        unsigned long ticket;
        Completion completion;
        Progress progress;
        Size cover; // the pixels it asked for (empty: the whole picture)
    };
    // One picture being fetched: its disk copy decoding, or its download.
    struct Pending {
        unsigned long serial = 0; // tells a stale decode from the current fetch
        std::shared_ptr<HttpRequestOperation> operation; // null while the disk copy decodes
        std::vector<Waiter> waiters;
        unsigned options = 0; // of the first request
        Size decodedFor; // the pixels the decode under way covers (empty: the whole picture)
    };
    bool isCurrent(const std::string& url, unsigned long serial) const;
    // The pixels that cover what every waiter asked for (empty when one asked
    // for the whole picture).
    Size coverForWaiters(const std::string& url) const;
    void decodeDiskCopy(const std::string& url);
    void startDownload(const std::string& url);
    // `lasting`: a failure that the same address would give again (remembered in failed_).
    void finish(const std::string& url, ImagePtr image, const std::optional<NetError>& error,
        RemoteImageCache::Source source = RemoteImageCache::Source::None, Size storedPixels = {},
        bool lasting = true);
    void reportProgress(const std::string& url, long long received, long long expected);

    std::map<std::string, Pending> pending_;
    std::set<std::string> failed_;
    unsigned long nextTicket_ = 1;
    double timeout_ = 30;
    RemoteImageCache& cache_;
};

} // namespace platform
