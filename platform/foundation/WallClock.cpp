/*
 * Gives the time in seconds from the system clock, or from one fixed value that overrides it while
 * set. set(), advance() and clear() work on that value under clockMutex, release it and then run
 * the watchers on the calling thread. The watcher list has its own mutex and holds weak pointers,
 * so the handle from watchMoves() is what keeps a callback registered.
 */
#include "platform/foundation/WallClock.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {
std::mutex clockMutex;
std::optional<double> fixedNow;

using Watcher = std::function<void()>;
std::mutex watchersMutex;
std::vector<std::weak_ptr<Watcher>>& watchers()
{
    static auto* list = new std::vector<std::weak_ptr<Watcher>>; // never destroyed: read at exit
    return *list;
}

// Called with no lock of the clock held: a watcher may read the clock.
void tellWatchers()
{
    // Strong references are gathered under the lock and called after it is released: a callback
    // may then register another watcher without deadlock, and dropping a handle meanwhile cannot
    // destroy a callback about to run.
    std::vector<std::shared_ptr<Watcher>> live;
    {
        std::lock_guard lock(watchersMutex);
        std::erase_if(watchers(), [](const auto& watcher) { return watcher.expired(); });
        for (const auto& watcher : watchers())
            if (auto held = watcher.lock())
                live.push_back(std::move(held));
    }
    for (const auto& watcher : live)
        (*watcher)();
}
} // namespace

double WallClock::now()
{
    {
        std::lock_guard lock(clockMutex);
        if (fixedNow)
            return *fixedNow;
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void WallClock::set(double secondsSince1970)
{
    {
        std::lock_guard lock(clockMutex);
        fixedNow = secondsSince1970;
    }
    tellWatchers();
}

void WallClock::advance(double seconds)
{
    {
        std::lock_guard lock(clockMutex);
        // With no fixed time there is nothing to move, but the watchers are told all the same.
        if (fixedNow)
            *fixedNow += seconds;
    }
    tellWatchers();
}

void WallClock::clear()
{
    {
        std::lock_guard lock(clockMutex);
        fixedNow.reset();
    }
    tellWatchers();
}

std::shared_ptr<void> WallClock::watchMoves(std::function<void()> moved)
{
    auto watcher = std::make_shared<Watcher>(std::move(moved));
    std::lock_guard lock(watchersMutex);
    watchers().push_back(watcher);
    return watcher;
}

bool WallClock::isFixed()
{
    std::lock_guard lock(clockMutex);
    return fixedNow.has_value();
}

} // namespace platform
