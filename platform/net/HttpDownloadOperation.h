#pragma once
// A download of one address into a target file that can resume. The body goes
// into a partial file of the temporary folder that belongs to the target path;
// when that file already holds data (and resumption is on), the request asks for
// the rest with "Range: bytes=<size>-". A 206 reply with a standard
// "Content-Range" continues at its first byte; any other reply is written from
// the start. The file is asked for as it is ("Accept-Encoding: identity", the
// body never inflated), and it is finished only when it holds the whole file:
// as many bytes as the reply announced (its length, or the total of its range;
// a shorter part keeps what it brought for the next attempt and fails). A reply
// is refused before its first byte when the disk cannot hold what it announces,
// and stopped (its data dropped) when it runs past what it announced, or past
// maximumFileSize() when it announces nothing. On success the partial file
// moves to the target path and success receives the target path as text.
// pause() stops without a callback and keeps the partial data for a later
// download to the same target.
#include "platform/net/HttpRequestOperation.h"

#include <cstdio>
#include <functional>
#include <string>

namespace platform {

class HttpDownloadOperation : public HttpRequestOperation {
public:
    // Bytes of the file present so far (earlier attempts included) and the size of
    // the whole file as the reply announces it (-1 when it does not). Main loop.
    using Progress
        = std::function<void(long long totalBytesReadForFile, long long totalBytesExpectedToReadForFile)>;

    HttpDownloadOperation(HttpRequest request, std::string targetPath, bool shouldResume);
    ~HttpDownloadOperation() override;

    const std::string& targetPath() const { return targetPath_; }
    // The partial file of a target path: one per target, under the temporary folder.
    static std::string tempPathFor(const std::string& targetPath);

    void setProgressiveDownloadProgressBlock(Progress progress);
    // The most a reply that announces no size may write (a whole file never
    // needs more; an endless reply would fill the disk).
    static constexpr long long kMaxUnannouncedFileSize = 512LL * 1024 * 1024;
    void setMaximumFileSize(long long bytes) { maximumFileSize_ = bytes; }
    long long maximumFileSize() const { return maximumFileSize_; }
    // Stops the transfer; neither callback runs and the partial file stays.
    void pause() { cancel(); }

protected:
    bool didReceiveResponse(const HttpResponse& head) override;
    bool didReceiveData(const char* data, size_t size) override;
    // Ends a transfer whose partial reply cannot be spliced: the partial data is
    // dropped and the download fails, so that it is never "done" with another file.
    bool refuseSplice(const std::string& why);
    void didFinishTransfer() override;
    std::optional<NetError> readResponse() override;
    Json responseObject() const override;

private:
    std::string targetPath_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    bool writingFile_ = false;
    long long partial_ = 0; // bytes of earlier attempts asked to be continued
    long long rangeLength_ = -1; // the length a 206 reply promised; -1 for a whole reply
    long long offset_ = 0;
    long long received_ = 0;
    long long expected_ = -1; // the whole file's size as announced; -1 when not
    long long maximumFileSize_ = kMaxUnannouncedFileSize;
    std::shared_ptr<Progress> progress_;
};

} // namespace platform
