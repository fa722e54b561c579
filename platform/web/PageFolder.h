#pragma once
// The folder of a page shown with a file base address (say
// "file:///home/u/Library/Emotions/"): the one place on the device whose files
// the page may show. Pages hold text from other people, so a file address is
// read only when the file it names, with "..", percent escapes and symbolic
// links resolved, is a regular file inside the folder's own real path; a path
// that leaves it, or an absolute file address elsewhere, is not opened.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PageFolder {
public:
    // The largest file read as one picture.
    static constexpr long long kMaxFileBytes = 8LL * 1024 * 1024;

    // "file:" addresses (any case).
    static bool isFileAddress(std::string_view url);
    // The folder of `baseURL` (everything up to its last "/"), when it is a file
    // address of an existing folder; nothing otherwise.
    static std::optional<PageFolder> of(const std::string& baseURL);

    // The folder's real path.
    const std::string& path() const { return root_; }
    // The real path of the file `url` names, when it lies inside the folder.
    std::optional<std::string> locate(const std::string& url) const;
    // The bytes of the file `url` names: only a regular file inside the folder,
    // of at most kMaxFileBytes.
    std::optional<std::string> read(const std::string& url) const;

private:
    explicit PageFolder(std::string root) : root_(std::move(root)) { }

    std::string root_;
};

} // namespace platform
