/*
 * Turns a file address into a decoded local path, resolves it through the file system, and
 * compares the result with a folder resolved the same way. Since both sides are real paths, a
 * plain text prefix is enough to tell whether one lies in the other. A PageFolder comes from of(),
 * which fixes its root once; read() then goes through locate() for each address before opening
 * anything. Every failure on the way gives nullopt, with no reason told.
 */
#include "platform/web/PageFolder.h"

#include "platform/net/URLEncoding.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool pageFolderStartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// The decoded local path of a file address: "file:///p", "file://localhost/p"
// or "file:/p"; a file on another host, a relative path or an embedded NUL is none.
std::optional<std::string> pageFolderLocalPath(std::string_view url)
{
    if (!PageFolder::isFileAddress(url))
        return std::nullopt;
    std::string_view rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // Nine characters plus the prefix make an exact match: "localhost.example" is refused.
        if (!host.empty() && !(host.size() == 9 && pageFolderStartsWithNoCase(host, "localhost")))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // Cut before decoding, so that an escaped "%23" stays part of the file's name while a bare "#"
    // ends the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    std::string path = URLEncoding::unescape(rest, false);
    // c_str() would end at the NUL, and a shorter path than the one decoded would be resolved.
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

// The path with every link, "." and ".." resolved; none when it does not exist.
std::optional<std::string> pageFolderRealPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::string out(real);
    std::free(real);
    return out;
}

} // namespace

bool PageFolder::isFileAddress(std::string_view url)
{
    return pageFolderStartsWithNoCase(url, "file:");
}

std::optional<PageFolder> PageFolder::of(const std::string& baseURL)
{
    auto path = pageFolderLocalPath(baseURL);
    if (!path)
        return std::nullopt;
    // The path starts with "/", so rfind always finds one: "/home/u/a.html" becomes "/home/u/".
    path->erase(path->rfind('/') + 1);
    auto real = pageFolderRealPath(*path);
    struct stat info {};
    if (!real || ::stat(real->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return PageFolder(std::move(*real));
}

std::optional<std::string> PageFolder::locate(const std::string& url) const
{
    const auto path = pageFolderLocalPath(url);
    if (!path)
        return std::nullopt;
    auto real = pageFolderRealPath(*path);
    if (!real)
        return std::nullopt;
    // The closing slash keeps root "/a/b" from matching "/a/bc/x"; "/" already ends in one.
    const std::string inside = root_ == "/" ? root_ : root_ + "/";
    if (real->size() <= inside.size() || real->compare(0, inside.size(), inside) != 0)
        return std::nullopt;
    return real;
}

std::optional<std::string> PageFolder::read(const std::string& url) const
{
    const auto path = locate(url);
    if (!path)
        return std::nullopt;
    // Not following a link put in place since the check, and not waiting on a pipe.
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    // Asked of the open descriptor, so the type and size are those of the very file read, and the
    // size is checked before the buffer is allocated.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes) {
        std::string out(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // A file that shrank since fstat gives fewer bytes; an empty one gives an empty string,
        // not nullopt.
        out.resize(done);
        bytes = std::move(out);
    }
    ::close(fd);
    return bytes;
}

} // namespace platform
