/*
 * Decides where the program keeps its files and finds its read-only resources. The folder getters
 * build on home(), which picks and creates a default the first time it is needed unless setHome()
 * came before. Resource lookup tries the direct paths first and then an index of nested files,
 * built once and dropped when a folder is added. One mutex guards this shared state. A home is
 * claimed separately through a file lock, so the home should be set before claimHome() is called.
 */
#include "platform/foundation/AppPaths.h"

#include "platform/foundation/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

struct State {
    // Not recursive: code that holds it must not call home() or the getters built on it.
    std::mutex mutex;
    std::string home;
    // Holds added folders only; the compiled-in ones are appended at each lookup.
    std::vector<std::string> bundleFolders; // searched in order
    std::map<std::string, std::string> index; // file name -> path, from nested folders
    bool indexed = false;
    std::vector<std::string> temporaryHomes;
};

State& state()
{
    // Never destroyed, so the exit handler that removes temporary homes can still use it.
    static auto* s = new State;
    return *s;
}

void createLayout(const std::string& home)
{
    for (const char* sub : {"/Documents", "/Library/Caches", "/Library/Preferences", "/tmp"})
        FileSystem::makeDirectories(home + sub);
}

std::string defaultHome()
{
    // An empty variable counts as unset, here and for HOME below.
    if (const char* env = std::getenv("HS_APP_HOME"); env && *env)
        return env;
    const char* base = std::getenv("HOME");
    return std::string(base && *base ? base : "/tmp") + "/.local/share/homeschool";
}

std::vector<std::string> defaultBundleFolders()
{
    std::vector<std::string> folders;
#ifdef HS_RESOURCE_DIR
    folders.emplace_back(HS_RESOURCE_DIR);
#endif
#ifdef HS_BUILD_RESOURCE_DIR
    folders.emplace_back(HS_BUILD_RESOURCE_DIR);
#endif
    return folders;
}

void removeTemporaryHomes()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& home : s.temporaryHomes) {
        // Errors are ignored, so one folder that cannot be removed does not stop the others.
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    s.temporaryHomes.clear();
}

} // namespace

void AppPaths::setHome(const std::string& path)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.home = path;
    createLayout(path);
}

std::string AppPaths::home()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The environment is read at the first use only; later changes to it do not move the home.
    if (s.home.empty()) {
        s.home = defaultHome();
        createLayout(s.home);
    }
    return s.home;
}

std::string AppPaths::documents()
{
    return home() + "/Documents";
}

std::string AppPaths::caches()
{
    return home() + "/Library/Caches";
}

std::string AppPaths::preferences()
{
    return home() + "/Library/Preferences";
}

std::string AppPaths::tmp()
{
    return home() + "/tmp";
}

void AppPaths::addBundleFolder(const std::string& path)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.bundleFolders.insert(s.bundleFolders.begin(), path); // added folders win
    // The index must be rebuilt, since the new folder may hold a file that replaces one already
    // indexed.
    s.indexed = false;
    s.index.clear();
}

std::string AppPaths::bundleResource(const std::string& name)
{
    // Two dots in a row are refused wherever they stand, so "a..b.png" is not found either.
    if (name.empty() || name.find("..") != std::string::npos)
        return {};
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> folders = s.bundleFolders;
    for (auto& folder : defaultBundleFolders())
        folders.push_back(folder);
    std::error_code ec;
    // The first folder that has the file wins: added folders, latest first, then the compiled-in
    // ones.
    for (const auto& folder : folders) {
        fs::path candidate = fs::path(folder) / name;
        if (fs::is_regular_file(candidate, ec))
            return candidate.string();
    }
    // A bundle is flat: a plain file name may live in any sub-folder of a resource folder.
    if (name.find('/') != std::string::npos)
        return {};
    if (!s.indexed) {
        // Walks the folders from last to first because a later entry overwrites an earlier one of
        // the same name; the folder searched first thus wins here too.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            if (!fs::is_directory(*it, ec))
                continue;
            for (auto entry = fs::recursive_directory_iterator(*it, ec);
                 !ec && entry != fs::recursive_directory_iterator(); entry.increment(ec))
                if (entry->is_regular_file(ec))
                    s.index[entry->path().filename().string()] = entry->path().string();
        }
        s.indexed = true;
    }
    auto found = s.index.find(name);
    // The index may be older than the disk, so the file is checked again. A nested file created
    // after indexing is not found until a folder is added.
    if (found != s.index.end() && fs::is_regular_file(found->second, ec))
        return found->second;
    return {};
}

// Opens the lock file and tries to lock it without waiting. The lock belongs to this opening of
// the file, so a second claim of the same home is refused even within one process. Close-on-exec
// keeps programs started from here from holding the lock on.
bool AppPaths::claimHome(std::string& refusal)
{
    const std::string path = (fs::path(home()) / kHomeLockName).string();
    // Kept open, never closed: the lock lasts as long as the process.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        refusal = "cannot open the lock of the app's home " + path + ": " + std::strerror(errno);
        return false;
    }
    int status = 0;
    do
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    while (status != 0 && errno == EINTR);
    if (status == 0)
        return true;
    // Saved first, as close() may change errno.
    const int error = errno;
    ::close(fd);
    refusal = error == EWOULDBLOCK ? "another homeschool is running on the app's home " + home()
            + " (it holds " + path + "); close it first, or give this one another home (HS_APP_HOME)"
                                   : "cannot lock the app's home " + path + ": " + std::strerror(error);
    return false;
}

std::string AppPaths::makeTemporaryHome()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hs-home-XXXXXX";
    // mkdtemp() replaces the X characters in place, so `pattern` is the real path afterwards. The
    // folder does not become the home until the caller passes it to setHome().
    if (!::mkdtemp(pattern.data()))
        return {};
    createLayout(pattern);
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Registered with the first folder only, since the handler removes the whole list.
    if (s.temporaryHomes.empty())
        std::atexit(removeTemporaryHomes);
    s.temporaryHomes.push_back(pattern);
    return pattern;
}

} // namespace platform
