/*
 * Answers from the pinned status when there is one, and otherwise from a fresh walk over the
 * machine's interfaces; no answer is cached between calls. The pin is shared state behind one
 * mutex, and that lock is released before the interfaces are read. A hook registered during static
 * initialization describes the pin and can put it back.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/TestHooks.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <mutex>

namespace platform {

namespace {

std::mutex overrideMutex;
std::optional<Reachability::Status> overrideStatus;

const bool reachabilityHookRegistered = TestHooks::add({"Reachability::setOverride",
    [] {
        std::lock_guard lock(overrideMutex);
        if (!overrideStatus)
            return std::string("the machine's answer");
        return std::string(*overrideStatus == Reachability::Status::NotReachable ? "pinned: not reachable"
                                                                                 : "pinned: reachable over Wi-Fi");
    },
    [] {
        std::lock_guard lock(overrideMutex);
        // The pin is copied under the lock, but the returned function must run after it is
        // released: setOverride takes the same non-recursive mutex.
        return std::function<void()>([kept = overrideStatus] { Reachability::setOverride(kept); });
    }});

bool isLoopbackHost(const std::string& host)
{
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

} // namespace

Reachability::Status Reachability::networkStatus()
{
    {
        std::lock_guard lock(overrideMutex);
        if (overrideStatus)
            return *overrideStatus;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return Status::NotReachable;
    bool reachable = false;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may have no address, so the null test has to come before sa_family is read.
        if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || !(entry->ifa_flags & IFF_RUNNING)
            || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        if (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6) {
            reachable = true;
            break;
        }
    }
    freeifaddrs(list);
    return reachable ? Status::ReachableViaWiFi : Status::NotReachable;
}

Reachability::Status Reachability::statusForHost(const std::string& host)
{
    {
        // The pin is looked at before the loopback test, so a pinned NotReachable holds for
        // localhost too.
        std::lock_guard lock(overrideMutex);
        if (overrideStatus)
            return *overrideStatus;
    }
    if (isLoopbackHost(host))
        return Status::ReachableViaWiFi;
    return networkStatus();
}

void Reachability::setOverride(std::optional<Status> status)
{
    std::lock_guard lock(overrideMutex);
    overrideStatus = status;
}

} // namespace platform
