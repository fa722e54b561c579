/*
 * Builds and checks the paths downloads are written to. A name is first reduced to one path
 * component, then joined to the folder of the stored login name, and the result is resolved on
 * disk to confirm it still lies there. Nothing is cached: the login name is read anew on each
 * call, so the answer follows a change of user.
 */
#include "clients/resources/DownloadFolder.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <system_error>

namespace hs {

namespace fs = std::filesystem;

namespace {

// The longest file name most file systems take, in bytes.
constexpr size_t kDownloadNameLimit = 255;

// The start of the UTF-8 character at or before `at`.
size_t downloadCharStart(const std::string& text, size_t at)
{
    // UTF-8 continuation bytes have the form 10xxxxxx. With "é" (C3 A9) and `at` on A9, the loop
    // steps back to C3, so a cut there drops the whole character.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace

std::string DownloadFolder::root()
{
    return platform::AppPaths::documents() + "/download";
}

std::optional<std::string> DownloadFolder::safeComponent(const std::string& name)
{
    std::string clean;
    clean.reserve(name.size());
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Replaced, not removed: "a/b" becomes "a_b". Bytes from 0x80 up pass through, which keeps
        // UTF-8 text whole.
        clean += c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F ? '_' : c;
    }
    // Runs after the replacement: "../x" is ".._x" by now and ends as "_x", while ".." has nothing
    // left.
    const size_t first = clean.find_first_not_of(". ");
    if (first == std::string::npos)
        return std::nullopt;
    clean.erase(0, first);
    if (clean.size() > kDownloadNameLimit) {
        const size_t dot = clean.rfind('.');
        // An ending counts as an extension up to 16 bytes, dot included. A 300-byte name ending in
        // ".pdf" keeps at most 251 bytes before it, 255 in all.
        const std::string extension
            = dot != std::string::npos && clean.size() - dot <= 16 ? clean.substr(dot) : std::string();
        clean = clean.substr(0, downloadCharStart(clean, kDownloadNameLimit - extension.size())) + extension;
    }
    return clean;
}

std::optional<std::string> DownloadFolder::userFolder()
{
    const std::string login = platform::UserDefaults::standard().stringForKey("login_name");
    // Only a name that is one clean component as it stands: "." or ".." would be
    // the download root or above it, and a name that cleaning changes (" .x")
    // would share the folder of another login name ("x").
    const auto component = safeComponent(login);
    if (!component || *component != login || login == "." || login == "..")
        return std::nullopt;
    return root() + "/" + login;
}

void DownloadFolder::emptyFolder(const std::string& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    // Removal errors go to their own code, because one in `error` would end the loop at the first
    // entry that cannot be deleted.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

std::optional<std::string> DownloadFolder::targetPath(const std::string& resourceName)
{
    auto folder = userFolder();
    auto name = safeComponent(resourceName);
    if (!folder || !name)
        return std::nullopt;
    std::string path = *folder + "/" + *name;
    // Clean components can still lead elsewhere through a symbolic link on disk, which only
    // resolving reveals.
    if (!isInside(path, *folder))
        return std::nullopt;
    return path;
}

std::string DownloadFolder::documentName(const std::string& storedName)
{
    size_t digits = 0;
    while (digits < storedName.size() && storedName[digits] >= '0' && storedName[digits] <= '9')
        ++digits;
    // "12_a.pdf" gives "a.pdf"; "12_", "12a" and "_a" come back unchanged.
    if (digits == 0 || digits + 1 >= storedName.size() || storedName[digits] != '_')
        return storedName;
    return storedName.substr(digits + 1);
}

bool DownloadFolder::isInside(const std::string& path, const std::string& folder)
{
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet, as with a target before its
    // download.
    const fs::path resolvedFolder = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false;
    auto f = resolvedFolder.begin();
    auto p = resolved.begin();
    // Compared component by component: "/d/ann2" is not inside "/d/ann", though its text starts
    // the same.
    for (; f != resolvedFolder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == resolvedFolder.end())
            break; // a trailing "/"
        if (p == resolved.end() || *p != *f)
            return false;
    }
    return true;
}

} // namespace hs
