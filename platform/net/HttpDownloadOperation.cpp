#include "platform/net/HttpDownloadOperation.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// FNV-1a: a stable name for a target path, the same in every process.
std::string stableHash(const std::string& text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, hash);
    return digits;
}

long long fileSize(const std::string& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<long long>(size);
}

// "bytes first-last/total": first, last and total (-1 for "*"); nothing when
// malformed or when the range does not fit in the total.
bool parseContentRange(const std::string& value, long long& first, long long& last, long long& total)
{
    char totalText[32] = {};
    if (std::sscanf(value.c_str(), " bytes %lld-%lld/%31s", &first, &last, totalText) != 3 || first < 0
        || last < first)
        return false;
    total = std::string(totalText) == "*" ? -1 : std::atoll(totalText);
    return total < 0 || last < total;
}

// Bytes the file system of `folder` (or of the nearest folder above it that
// exists) still gives an unprivileged writer; -1 when it cannot be told.
long long freeSpaceFor(std::string folder)
{
    std::error_code error;
    while (!folder.empty() && !fs::exists(folder, error))
        folder = fs::path(folder).parent_path().string();
    const auto space = fs::space(folder.empty() ? "." : folder, error);
    if (error || space.available == static_cast<std::uintmax_t>(-1))
        return -1;
    return static_cast<long long>(std::min<std::uintmax_t>(space.available, LLONG_MAX));
}

NetError fileError(const std::string& message)
{
    return NetError{"NSCocoaErrorDomain", NetError::Unknown, message};
}

} // namespace

HttpDownloadOperation::HttpDownloadOperation(HttpRequest request, std::string targetPath, bool shouldResume)
    : HttpRequestOperation(std::move(request)),
      targetPath_(std::move(targetPath)),
      tempPath_(tempPathFor(targetPath_))
{
    // The file as the server holds it: a compressed reply would be inflated
    // beyond what was announced (and could grow without bound on disk).
    mutableRequest().setHeader("Accept-Encoding", "identity");
    partial_ = shouldResume ? fileSize(tempPath_) : 0;
    if (partial_ > 0)
        mutableRequest().setHeader("Range", "bytes=" + std::to_string(partial_) + "-");
    else
        mutableRequest().setHeader("Range", "");
}

HttpDownloadOperation::~HttpDownloadOperation()
{
    if (file_)
        std::fclose(file_);
}

std::string HttpDownloadOperation::tempPathFor(const std::string& targetPath)
{
    return AppPaths::tmp() + "/Incomplete/" + stableHash(targetPath);
}

void HttpDownloadOperation::setProgressiveDownloadProgressBlock(Progress progress)
{
    progress_ = progress ? std::make_shared<Progress>(std::move(progress)) : nullptr;
}

bool HttpDownloadOperation::didReceiveResponse(const HttpResponse& head)
{
    // An error reply leaves the partial data alone; its body stays in memory.
    if (head.statusCode < 200 || head.statusCode > 299)
        return true;
    long long first = 0, last = 0, total = -1;
    const bool continues = head.statusCode == 206;
    if (continues) {
        // A part is spliced only where it fits: starting at or before the end of
        // the partial data (past it would leave a hole of zeros), with a range
        // that says where it goes (without one it is no whole file either).
        if (!parseContentRange(head.header("Content-Range"), first, last, total) || first > partial_)
            return refuseSplice("a partial reply that does not continue the partial data");
        rangeLength_ = last - first + 1;
    }
    offset_ = continues ? first : 0;
    if (!continues) {
        const std::string length = head.header("Content-Length");
        total = length.empty() ? -1 : std::atoll(length.c_str());
        if (total < -1)
            total = -1;
    }
    expected_ = total;
    // The disk must hold what is still to come before the first byte is written.
    if (expected_ > offset_) {
        const long long space = freeSpaceFor(fs::path(tempPath_).parent_path().string());
        if (space >= 0 && expected_ - offset_ > space) {
            setAbortError(NetError{"NSCocoaErrorDomain", NetError::Unknown,
                "Not enough free space for a file of " + std::to_string(expected_) + " bytes"});
            return false;
        }
    }

    FileSystem::makeDirectories(fs::path(tempPath_).parent_path().string());
    file_ = std::fopen(tempPath_.c_str(), continues ? "r+b" : "wb");
    if (!file_ && continues)
        file_ = std::fopen(tempPath_.c_str(), "w+b");
    if (!file_) {
        setAbortError(fileError("Cannot write " + tempPath_));
        return false;
    }
    // Unbuffered: what progress reported is on disk when the download is paused.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    // Data past the point the reply continues from is stale.
    if (continues
        && (::ftruncate(fileno(file_), offset_) != 0
            || std::fseek(file_, static_cast<long>(offset_), SEEK_SET) != 0)) {
        setAbortError(fileError("Cannot resume " + tempPath_));
        return false;
    }
    writingFile_ = true;
    return true;
}

bool HttpDownloadOperation::didReceiveData(const char* data, size_t size)
{
    if (!writingFile_)
        return HttpRequestOperation::didReceiveData(data, size);
    if (rangeLength_ >= 0 && received_ + static_cast<long long>(size) > rangeLength_)
        return refuseSplice("a partial reply longer than its range");
    const long long bound = expected_ >= 0 ? expected_ : maximumFileSize_;
    if (offset_ + received_ + static_cast<long long>(size) > bound)
        return refuseSplice(expected_ >= 0 ? "a reply longer than the file it announced"
                                           : "a reply without a size longer than any file allowed");
    if (std::fwrite(data, 1, size, file_) != size) {
        setAbortError(fileError("Cannot write " + tempPath_));
        return false;
    }
    received_ += static_cast<long long>(size);
    if (progress_) {
        RunLoop::main().post([self = std::static_pointer_cast<HttpDownloadOperation>(shared_from_this()),
                                 progress = progress_, done = offset_ + received_, total = expected_] {
            if (!self->isCancelled())
                (*progress)(done, total);
        });
    }
    return true;
}

void HttpDownloadOperation::didFinishTransfer()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool HttpDownloadOperation::refuseSplice(const std::string& why)
{
    // The partial data goes too, so that the next attempt starts from zero.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    writingFile_ = false;
    std::error_code ignored;
    fs::remove(tempPath_, ignored);
    setAbortError(NetError{"NSURLErrorDomain", NetError::BadServerResponse, "Refused " + why});
    return false;
}

std::optional<NetError> HttpDownloadOperation::readResponse()
{
    if (writingFile_ && rangeLength_ >= 0 && received_ != rangeLength_) {
        std::error_code ignored;
        fs::remove(tempPath_, ignored);
        return NetError{"NSURLErrorDomain", NetError::BadServerResponse,
            "Refused a partial reply shorter than its range"};
    }
    // A part that ends before the file does (a range short of the total) is
    // data that continues the file, kept for the next attempt, but no file.
    if (writingFile_ && expected_ >= 0 && offset_ + received_ != expected_)
        return NetError{"NSURLErrorDomain", NetError::BadServerResponse,
            "The reply ended after " + std::to_string(offset_ + received_) + " of "
                + std::to_string(expected_) + " bytes"};
    if (!writingFile_) {
        // A reply without body still makes an (empty) file.
        FileSystem::makeDirectories(fs::path(tempPath_).parent_path().string());
        if (std::FILE* empty = std::fopen(tempPath_.c_str(), "wb"))
            std::fclose(empty);
    }
    std::error_code error;
    fs::rename(tempPath_, targetPath_, error);
    if (error) {
        // Across file systems a rename cannot work: copy, then drop the partial file.
        std::error_code copyError;
        fs::copy_file(tempPath_, targetPath_, fs::copy_options::overwrite_existing, copyError);
        if (copyError)
            return fileError("Cannot move the download to " + targetPath_ + ": " + copyError.message());
        fs::remove(tempPath_, copyError);
    }
    return std::nullopt;
}

Json HttpDownloadOperation::responseObject() const
{
    return targetPath_;
}

} // namespace platform
