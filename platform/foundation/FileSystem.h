#pragma once
// Small file helpers: whole-file reads and atomic, permission-aware writes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FileSystem {
public:
    // Writes `bytes` to a temporary file beside `path` with `mode`, flushes it and
    // renames it over `path`, so readers see the old or the new file, never a mix.
    // Creates missing parent folders. True on success.
    static bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600);
    // The same for a file written in pieces (one too large to hold whole):
    // `write` hands each piece to `put`, which is false once a piece could not be
    // written; the file is kept only when `write` returns true.
    using Put = std::function<bool(std::string_view)>;
    static bool writeAtomically(
        const std::string& path, const std::function<bool(const Put& put)>& write, unsigned mode = 0600);
    // Opens `path` with `flags` (open(2)'s, close-on-exec added) only when it is
    // a regular file, or creates one with O_CREAT; -1 otherwise. A name comes
    // from outside (a download, an attachment, a preview) and may stand for a
    // pipe, a device or a socket: opening one never waits for a writer or a
    // reader (it is opened without blocking and looked at before it is used),
    // and nothing is read from or written to it.
    static int openRegularFile(const std::string& path, int flags, unsigned mode = 0600);
    // The whole file, or nothing when it cannot be read. Only regular files
    // are read (openRegularFile).
    static std::optional<std::string> readFile(const std::string& path);
    // At most the first `maxBytes` bytes of the file (all of a shorter one),
    // or nothing when it cannot be read or is no regular file: what lies past
    // them is never read.
    static std::optional<std::string> readFirst(const std::string& path, std::size_t maxBytes);
    // The same into `bytes` (for a picture's bytes, which are kept as such);
    // false when it cannot be read.
    static bool readFirst(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);
    // The whole file when it holds no more than `maxBytes`; nothing when it
    // holds more or cannot be read. A file whose size says more is not read; the
    // size is only what the file held when looked at (it may grow, or a file of
    // the system may say 0 and read on), so the read stops one byte past the cap.
    static std::optional<std::string> readWithin(const std::string& path, std::size_t maxBytes);
    static bool exists(const std::string& path);
    // Creates the folder and its parents owner-only (0700, whatever the umask);
    // folders that exist keep their mode. True when it exists afterwards.
    static bool makeDirectories(const std::string& path);
    // Renames a file that cannot be read as what it should be to a free name beside
    // it ("<path>.unreadable", then "<path>.unreadable.2", ...), so that a fresh file
    // never replaces it. The new path, or "" when it could not be moved.
    static std::string keepAside(const std::string& path);
    // Removes a file or an empty folder; true when it is gone afterwards.
    static bool remove(const std::string& path);
    // Whether atomic writes wait for the disk before the rename (they do unless
    // turned off). A home thrown away when the process ends (tests, headless
    // walks) turns it off: there the wait is most of a settings write's cost.
    static void setFlushesToDisk(bool flushes);
};

} // namespace platform
