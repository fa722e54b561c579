#pragma once
// A loopback file host for download tests: it serves one file at a path with a
// strong "ETag", honours "Range: bytes=N-" (206 with "Content-Range") and
// "If-Range" unless told to ignore ranges, and can stall a transfer after some
// bytes (a download paused midway) or send the body without "Content-Length".
#include "support/LoopbackHttpServer.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

class RangeFileServer {
public:
    static constexpr const char* kPath = "/files/downloads/notes.pdf";

    explicit RangeFileServer(std::string content);

    std::string url() const { return http.url(kPath); }
    void setContent(std::string content);
    const std::string& content() const { return content_; }
    // The next reply sends its head and `bytes` of the body, then stalls.
    void stallNextAfter(size_t bytes);
    // The next reply not yet cut sends its head and `bytes` of its body, then
    // closes the connection (called again, the reply after it, and so on).
    void cutNextAfter(size_t bytes);
    // After `answeredFirst` more requests answered, the next `count` are closed
    // without a word of a reply (a connection the host let go before it answered).
    void closeUnanswered(int count, int answeredFirst = 0);
    // The next reply waits this long (real time) before it starts.
    void delayNext(double seconds);
    void setHonoursRange(bool on) { honoursRange_ = on; }
    void setChunked(bool on) { chunked_ = on; }
    void setValidator(bool on) { validator_ = on; }
    // A broken server: a range is answered whatever "If-Range" says.
    void setIgnoresIfRange(bool on) { ignoresIfRange_ = on; }
    // Every reply carries this validator instead of the content's (a 206 of another version).
    void forceEntityTag(std::string tag);

    std::string entityTag() const;
    // A file of `size` bytes whose bytes differ along it.
    static std::string makeContent(size_t size, char seed = 'a');
    static std::string md5Hex(const std::string& data);

private:
    testsupport::LoopbackReply answer(const testsupport::RecordedRequest& request);

    mutable std::mutex mutex_;
    std::string content_;
    std::optional<size_t> stallAfter_;
    std::deque<size_t> cuts_;
    int unanswered_ = 0;
    int answeredFirst_ = 0;
    double delay_ = 0;
    std::optional<std::string> forcedTag_;
    std::atomic<bool> honoursRange_{true};
    std::atomic<bool> chunked_{false};
    std::atomic<bool> validator_{true};
    std::atomic<bool> ignoresIfRange_{false};

public:
    // Declared last so that it goes first: its thread may still be answering a
    // request with the members above when the test ends.
    testsupport::LoopbackHttpServer http;
};
