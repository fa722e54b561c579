#pragma once
// Small file helpers: whole-file reads and atomic, permission-aware writes.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FileSystem {
public:
    // Writes `bytes` to a temporary file beside `path` with `mode`, flushes it and
    // renames it over `path`, so readers see the old or the new file, never a mix.
    // Creates missing parent folders. True on success.
    static bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600);
    // The whole file, or nothing when it cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    static bool exists(const std::string& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool makeDirectories(const std::string& path);
    // Removes a file or an empty folder; true when it is gone afterwards.
    static bool remove(const std::string& path);
};

} // namespace platform
