/*
 * Keeps one process-wide record, guarded by a mutex, of the threads, child processes, sockets and
 * descriptors meant to stay, and reads /proc/self to see what is there now. Callers register one
 * item by its id, or have a start function run between two snapshots whose difference is
 * registered. Sockets are held by inode and other descriptors with device and inode, so a reused
 * number can be told from the kept thing. Queries return copies made under the lock, which is not
 * recursive: do not call the functions that take it while holding it.
 */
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
#include <string>

namespace platform::LongLived {

namespace {

// Never destroyed: a long-lived thread may end while the process exits.
struct Registry {
    // Guards the four containers below; it is not held while a caller's `start` runs.
    std::mutex mutex;
    std::set<pid_t> threads;
    // Descriptor number to its descriptorIdentity as it was when kept.
    std::map<int, std::string> descriptors;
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
    // Stays 0 until the thread is registered, and the destructor then leaves the registry alone.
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
    // readlink writes no terminating zero: the zero fill and the byte held back supply the one
    // that strncmp and strtoul need.
    char target[64] = {};
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0 || std::strncmp(target, "socket:[", 8) != 0)
        return 0;
    return std::strtoul(target + 8, nullptr, 10);
}

} // namespace

// Cuts the name to 15 bytes first, because pthread_setname_np refuses a longer one and would leave
// the old name in place.
void nameThread(const std::string& name)
{
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

void nameLongLivedThread(const std::string& name)
{
    nameThread(name);
    // One per thread, destroyed as the thread ends. Naming the same thread again reuses it, and
    // the set ignores the repeated id.
    thread_local LeavesAtItsEnd leaves;
    leaves.id = ::gettid();
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.threads.insert(leaves.id);
}

namespace {

// Lists the ids under /proc/self/task. atoi turns "." and ".." into 0, which the test for a
// positive id drops.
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

// The name the kernel keeps of a thread of this process.
std::string commOf(pid_t id)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/comm", static_cast<int>(id));
    std::string name;
    // A thread that ended since it was listed has no such file, and its name stays empty.
    if (std::FILE* file = std::fopen(path, "re")) {
        char line[32] = {};
        if (std::fgets(line, sizeof line, file))
            name = line;
        std::fclose(file);
    }
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace

void keepThreadsStartedDuring(const std::function<void()>& start)
{
    const auto before = threadsNow();
    start();
    // Locked after `start` has returned, so `start` may itself call functions here that take the
    // lock.
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    for (const pid_t id : threadsNow())
        if (!before.contains(id))
            registry.threads.insert(id);
}

void keepThreadsItStartsDuring(const std::function<void()>& start)
{
    const auto before = threadsNow();
    start();
    // Compared with the name each new thread carries now: one that has already renamed itself is
    // not counted.
    const std::string name = commOf(::gettid());
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    for (const pid_t id : threadsNow())
        if (!before.contains(id) && commOf(id) == name)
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
    // Walks a copy of the set, so the lock is not held while waiting for a child to die.
    for (const pid_t pid : children()) {
        ::kill(pid, SIGKILL);
        // Reaps the killed child. A wait cut short by a signal is repeated; any other error, such
        // as a child already reaped, ends the loop.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
}

} // namespace

void keepChild(pid_t pid)
{
    // The exit handler is registered with the first child kept, and once however many follow.
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(endKeptChildren); });
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.children.insert(pid);
}

// Call it once the child is reaped: a pid left here is still sent SIGKILL at exit, when the number
// may belong to another process.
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
    // A descriptor that is no socket gives inode 0 and is not recorded.
    if (const unsigned long inode = socketInode(fd)) {
        Registry& registry = Registry::shared();
        std::lock_guard lock(registry.mutex);
        registry.sockets.insert(inode);
    }
}

// Needs `fd` still open, since the inode is looked up through it; after the close the old inode
// would stay in the set.
void forgetSocket(int fd)
{
    if (const unsigned long inode = socketInode(fd)) {
        Registry& registry = Registry::shared();
        std::lock_guard lock(registry.mutex);
        registry.sockets.erase(inode);
    }
}

std::set<unsigned long> sockets()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    return registry.sockets;
}

namespace {

std::string targetOf(const char* link)
{
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    // Takes the length readlink reports, so no terminating zero is needed; a failed read gives an
    // empty text.
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

std::string targetOfDescriptor(int fd)
{
    char link[48];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    return targetOf(link);
}

} // namespace

// Builds "device:inode": device 8 and inode 42 give "8:42", and an eventfd gets its target added,
// as in "14:99 anon_inode:[eventfd]".
std::string descriptorIdentity(int fd, const std::string& target)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return {};
    std::string identity = std::to_string(static_cast<unsigned long long>(status.st_dev)) + ":"
        + std::to_string(static_cast<unsigned long long>(status.st_ino));
    // An eventfd, a timerfd, an epoll and an inotify all name the one inode of
    // the anonymous inodes: their kind tells them apart.
    if (target.rfind("anon_inode:", 0) == 0)
        identity += " " + target;
    return identity;
}

std::string descriptorIdentity(int fd)
{
    return descriptorIdentity(fd, targetOfDescriptor(fd));
}

void keepDescriptor(int fd)
{
    if (fd < 0)
        return;
    std::string identity = descriptorIdentity(fd);
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    // Keeping the same number again replaces the earlier identity.
    registry.descriptors[fd] = std::move(identity);
}

// Goes by the number alone and does not look at what it refers to now.
void forgetDescriptor(int fd)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.descriptors.erase(fd);
}

namespace {

std::map<int, std::string> openIdentities()
{
    std::map<int, std::string> identities;
    // A descriptor closed between the listing and its fstat has an empty identity and is left out.
    for (const auto& [fd, target] : openDescriptors())
        if (std::string identity = descriptorIdentity(fd, target); !identity.empty())
            identities[fd] = std::move(identity);
    return identities;
}

} // namespace

void keepDescriptorsOpenedDuring(const std::function<void()>& start)
{
    const auto before = openIdentities();
    start();
    const auto after = openIdentities();
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    // A number open both times still counts when its identity changed: 5 going from "8:42" to
    // "8:77" was closed and opened anew.
    for (const auto& [fd, identity] : after)
        if (const auto was = before.find(fd); was == before.end() || was->second != identity)
            registry.descriptors[fd] = identity;
}

std::map<int, std::string> descriptors()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    return registry.descriptors;
}

std::map<int, std::string> openDescriptors()
{
    std::map<int, std::string> open;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return open;
    // Reading the folder opens a descriptor of its own, which would show in the listing though it
    // is closed before the return.
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (std::string target = targetOf(link.c_str()); !target.empty())
            open[std::atoi(entry->d_name)] = std::move(target);
    }
    ::closedir(folder);
    return open;
}

unsigned long socketInode(int fd)
{
    if (fd < 0)
        return 0;
    char link[48];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    return inodeOfLink(link);
}

} // namespace platform::LongLived
