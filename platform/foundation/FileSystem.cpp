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
    return !fs::exists(path, ec);
}

std::optional<std::string> FileSystem::readFile(const std::string& path)
{
    return readFirst(path, std::string().max_size());
}

std::optional<std::string> FileSystem::readFirst(const std::string& path, std::size_t maxBytes)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    char buffer[65536];
    while (data.size() < maxBytes) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - data.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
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
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data()); // created owner-only
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    const Put put = [&](std::string_view bytes) {
        size_t written = 0;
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
    ok = ok && (!flushesToDisk.load(std::memory_order_relaxed) || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace platform
