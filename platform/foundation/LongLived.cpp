#include "platform/foundation/LongLived.h"

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::LongLived {

namespace {

// Never destroyed: a long-lived thread may end while the process exits.
struct Registry {
    std::mutex mutex;
    std::set<pid_t> threads;
    std::set<std::string> libraryNames;
    std::set<pid_t> children;
    std::set<unsigned long> sockets;

    static Registry& shared()
    {
        static auto* registry = new Registry;
        return *registry;
    }
};

// Takes the calling thread out of the long-lived ones as it ends.
struct LeavesAtItsEnd {
    pid_t id = 0;
    ~LeavesAtItsEnd()
    {
        if (id == 0)
            return;
        Registry& registry = Registry::shared();
        std::lock_guard lock(registry.mutex);
        registry.threads.erase(id);
    }
};

// "socket:[12345]" is what /proc shows for a socket's descriptor.
unsigned long inodeOfLink(const char* link)
{
    char target[64] = {};
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0 || std::strncmp(target, "socket:[", 8) != 0)
        return 0;
    return std::strtoul(target + 8, nullptr, 10);
}

} // namespace

void nameThread(const std::string& name)
{
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

void nameLongLivedThread(const std::string& name)
{
    nameThread(name);
    thread_local LeavesAtItsEnd leaves;
    leaves.id = ::gettid();
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.threads.insert(leaves.id);
}

void nameLongLivedThreadWithItsLibrarys(const std::string& name)
{
    nameLongLivedThread(name);
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.libraryNames.insert(name.substr(0, 15));
}

std::set<std::string> namesOfLongLivedLibraryThreads()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    return registry.libraryNames;
}

namespace {

std::set<pid_t> threadsNow()
{
    std::set<pid_t> ids;
    if (DIR* folder = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(folder))
            if (const pid_t id = std::atoi(entry->d_name); id > 0)
                ids.insert(id);
        ::closedir(folder);
    }
    return ids;
}

} // namespace

void keepThreadsStartedDuring(const std::function<void()>& start)
{
    const auto before = threadsNow();
    start();
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    for (const pid_t id : threadsNow())
        if (!before.contains(id))
            registry.threads.insert(id);
}

std::set<pid_t> threads()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    return registry.threads;
}

namespace {

// A helper kept for the next piece of work ends with the program, not after
// it: nothing the program started outlives it (scripts/run-bounded fails a
// run that leaves a process behind).
void endKeptChildren()
{
    for (const pid_t pid : children()) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
}

} // namespace

void keepChild(pid_t pid)
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(endKeptChildren); });
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.children.insert(pid);
}

void forgetChild(pid_t pid)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.children.erase(pid);
}

std::set<pid_t> children()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    return registry.children;
}

void keepSocket(int fd)
{
    if (const unsigned long inode = socketInode(fd)) {
        Registry& registry = Registry::shared();
        std::lock_guard lock(registry.mutex);
        registry.sockets.insert(inode);
    }
}

void forgetSocket(int fd)
{
    if (const unsigned long inode = socketInode(fd)) {
        Registry& registry = Registry::shared();
        std::lock_guard lock(registry.mutex);
        registry.sockets.erase(inode);
    }
}

void keepSockets(const std::set<unsigned long>& inodes)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.sockets.insert(inodes.begin(), inodes.end());
}

std::set<unsigned long> sockets()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    return registry.sockets;
}

unsigned long socketInode(int fd)
{
    if (fd < 0)
        return 0;
    char link[48];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    return inodeOfLink(link);
}

std::set<unsigned long> openSockets()
{
    std::set<unsigned long> inodes;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return inodes;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (const unsigned long inode = inodeOfLink(link.c_str()))
            inodes.insert(inode);
    }
    ::closedir(folder);
    return inodes;
}

} // namespace platform::LongLived
