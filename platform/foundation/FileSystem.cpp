/*
 * Reads and replaces files through POSIX calls and reports failure in return values. The byte
 * reads funnel into one capped loop, which takes its descriptor from openRegularFile, so pipes and
 * devices are turned away there for readFile, readFirst and readWithin alike. Both writeAtomically
 * forms end in the piecewise one, which makes the parent folders, fills a temporary file and
 * renames it as its last step. The one shared state is the flush switch, which that write consults
 * just before closing.
 */
#include "platform/foundation/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {
// Guards no other data, so relaxed loads and stores are enough; a change reaches writes that have
// not come to their flush yet.
std::atomic<bool> flushesToDisk{true};
}

bool FileSystem::makeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // Create the missing folders from the outermost one in; mkdir's mode is masked
    // by the umask, which may only take bits away from 0700.
    std::vector<fs::path> missing;
    // Walks up to the first folder that exists: for "a/b/c" with only "a" there, it collects
    // "a/b/c" and "a/b", and the reverse loop below makes "a/b" first.
    for (fs::path folder = fs::path(path).lexically_normal(); !folder.empty();
         folder = folder.parent_path()) {
        if (folder.filename().empty()) { // a trailing "/"
            if (folder == folder.parent_path())
                break;
            continue;
        }
        if (fs::is_directory(folder, ec))
            break;
        missing.push_back(folder);
        if (folder == folder.parent_path())
            break;
    }
    // EEXIST is let pass because another thread or process may make the folder in between. A plain
    // file of that name gives it too, which the closing is_directory check turns into false.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return fs::is_directory(path, ec);
}

std::string FileSystem::keepAside(const std::string& path)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::string target = path + ".unreadable" + (n == 1 ? std::string() : "." + std::to_string(n));
        // symlink_status does not follow links, so a dangling link counts as a taken name; rename
        // would replace it.
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        return ::rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
    }
    return {};
}

bool FileSystem::exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool FileSystem::remove(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    // Judged by what is there afterwards, so removing a path that never existed succeeds.
    return !fs::exists(path, ec);
}

std::optional<std::string> FileSystem::readFile(const std::string& path)
{
    return readFirst(path, std::string().max_size());
}

int FileSystem::openRegularFile(const std::string& path, int flags, unsigned mode)
{
    // Without O_NONBLOCK, opening a pipe waits for its other end, for good when
    // none comes; a regular file ignores the flag, which is taken off again.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return -1;
    // Looks at the open descriptor, not the path, so the file checked is the one handed out even
    // if the name is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || ((flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

namespace {
// Appends at most `maxBytes` bytes of the regular file to `out`; false when it
// cannot be read.
template<class Bytes>
bool readFirstInto(const std::string& path, std::size_t maxBytes, Bytes& out)
{
    const int fd = FileSystem::openRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    char buffer[65536];
    std::size_t read = 0;
    while (read < maxBytes) {
        // The smaller size keeps the read within the cap: for 70000 bytes it asks for 65536, then,
        // if those all came, for 4464.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - read));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
        read += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}
} // namespace

std::optional<std::string> FileSystem::readFirst(const std::string& path, std::size_t maxBytes)
{
    std::string data;
    if (!readFirstInto(path, maxBytes, data))
        return std::nullopt;
    return data;
}

bool FileSystem::readFirst(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    // The loop appends, so old content must go first; after a failure midway, the bytes read until
    // then remain.
    bytes.clear();
    return readFirstInto(path, maxBytes, bytes);
}

std::optional<std::string> FileSystem::readWithin(const std::string& path, std::size_t maxBytes)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes)
        return std::nullopt;
    // The extra byte reveals growth: with a cap of 10, getting 11 bytes means the file no longer
    // fits.
    auto bytes = readFirst(path, maxBytes == std::string().max_size() ? maxBytes : maxBytes + 1);
    if (!bytes || bytes->size() > maxBytes)
        return std::nullopt;
    return bytes;
}

void FileSystem::setFlushesToDisk(bool flushes)
{
    flushesToDisk.store(flushes, std::memory_order_relaxed);
}

bool FileSystem::writeAtomically(const std::string& path, std::string_view bytes, unsigned mode)
{
    return writeAtomically(path, [bytes](const Put& put) { return put(bytes); }, mode);
}

bool FileSystem::writeAtomically(
    const std::string& path, const std::function<bool(const Put& put)>& write, unsigned mode)
{
    fs::path target(path);
    if (target.has_parent_path() && !makeDirectories(target.parent_path().string()))
        return false;
    // mkstemp fills in the X's in place, so this string then holds the real name for rename and
    // unlink. Sharing the target's folder keeps the rename within one file system.
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data()); // created owner-only
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    const Put put = [&](std::string_view bytes) {
        size_t written = 0;
        // write may take only part of a piece, so the rest is offered again; once ok is false,
        // later pieces write nothing.
        while (ok && written < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                written += static_cast<size_t>(n);
        }
        return ok;
    };
    if (ok)
        ok = write(put) && ok; // put clears ok when a piece could not be written
    // Flushed before the rename, or a crash could leave the new name on a file whose data never
    // reached the disk.
    ok = ok && (!flushesToDisk.load(std::memory_order_relaxed) || ::fsync(fd) == 0);
    // close stands first so that it runs even after a failure; its own error also stops the
    // rename.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace platform
