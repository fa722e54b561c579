/*
 * Serves one in-memory file over loopback HTTP, whole or from a byte offset, and misbehaves on
 * request. Tests set up faults beforehand, and answer() uses them up as requests arrive on the
 * server's thread, so content and pending faults share one mutex while the plain switches are
 * atomics. The entity tag is derived from the content, so replacing the content also makes old
 * "If-Range" values stop matching, unless a tag is forced.
 */
#include "RangeFileServer.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"

#include <cstdio>

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

RangeFileServer::RangeFileServer(std::string content) : content_(std::move(content))
{
    http.route("GET", kPath, [this](const RecordedRequest& request) { return answer(request); });
}

void RangeFileServer::setContent(std::string content)
{
    std::lock_guard lock(mutex_);
    content_ = std::move(content);
}

void RangeFileServer::stallNextAfter(size_t bytes)
{
    std::lock_guard lock(mutex_);
    stallAfter_ = bytes;
}

void RangeFileServer::cutNextAfter(size_t bytes)
{
    std::lock_guard lock(mutex_);
    cuts_.push_back(bytes);
}

void RangeFileServer::closeUnanswered(int count, int answeredFirst)
{
    std::lock_guard lock(mutex_);
    unanswered_ = count;
    answeredFirst_ = answeredFirst;
}

void RangeFileServer::delayNext(double seconds)
{
    std::lock_guard lock(mutex_);
    delay_ = seconds;
}

void RangeFileServer::forceEntityTag(std::string tag)
{
    std::lock_guard lock(mutex_);
    forcedTag_ = std::move(tag);
}

std::string RangeFileServer::entityTag() const
{
    std::lock_guard lock(mutex_);
    return forcedTag_ ? *forcedTag_ : "\"" + md5Hex(content_) + "\"";
}

std::string RangeFileServer::makeContent(size_t size, char seed)
{
    std::string out;
    out.reserve(size);
    // Plain i * 7 would repeat every 26 bytes; i / 251 shifts the pattern by one every 251. With
    // seed 'a', byte 1 is 'h' and byte 251 is 'q' instead of 'p'.
    for (size_t i = 0; i < size; ++i)
        out += static_cast<char>(seed + (i * 7 + i / 251) % 26);
    return out;
}

std::string RangeFileServer::md5Hex(const std::string& data)
{
    return platform::Hex::encode(platform::Digest::md5(data));
}

LoopbackReply RangeFileServer::answer(const RecordedRequest& request)
{
    // Taken before the lock: entityTag() locks the same non-recursive mutex, so calling it below
    // would deadlock.
    const std::string tag = entityTag();
    std::lock_guard lock(mutex_);
    // closeUnanswered(2, 1) answers one request, then closes two. Closed requests return early and
    // leave any delay, stall or cut for a later reply.
    if (answeredFirst_ > 0) {
        --answeredFirst_;
    } else if (unanswered_ > 0) {
        --unanswered_;
        return LoopbackReply::closeConnection();
    }
    long long first = 0;
    const std::string range = request.header("Range");
    const std::string ifRange = request.header("If-Range");
    // For 10 bytes, "bytes=4-" gives a 206 with 6 bytes and "bytes 4-9/10". An offset of 10 or a
    // stale "If-Range" gives the whole file with 200.
    const bool ranged = honoursRange_ && std::sscanf(range.c_str(), "bytes=%lld-", &first) == 1 && first >= 0
        && static_cast<size_t>(first) < content_.size() && (ignoresIfRange_ || ifRange.empty() || ifRange == tag);
    LoopbackReply reply = LoopbackReply::text(
        ranged ? content_.substr(static_cast<size_t>(first)) : content_, "application/pdf", ranged ? 206 : 200);
    if (ranged)
        reply.headers.emplace_back("Content-Range",
            "bytes " + std::to_string(first) + "-" + std::to_string(content_.size() - 1) + "/"
                + std::to_string(content_.size()));
    if (validator_)
        reply.headers.emplace_back("ETag", tag);
    reply.chunked = chunked_;
    reply.delaySeconds = delay_;
    delay_ = 0;
    if (stallAfter_) {
        reply.stallAfterBytes = *stallAfter_;
        stallAfter_.reset();
    }
    if (!cuts_.empty()) {
        reply.cutAfterBytes = cuts_.front();
        cuts_.pop_front();
    }
    return reply;
}
