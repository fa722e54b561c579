#pragma once
// Network availability: whether this machine has a route to the network at all,
// judged from its up interfaces. Loopback hosts are always reachable.
#include <optional>
#include <string>

namespace platform {

class Reachability {
public:
    enum class Status { NotReachable, ReachableViaWiFi };

    // Reachable when an interface other than loopback is up and has an address.
    static Status networkStatus();
    static bool isReachable() { return networkStatus() != Status::NotReachable; }
    // As networkStatus(), but a loopback host ("127.0.0.1", "localhost", "::1") is always reachable.
    static Status statusForHost(const std::string& host);

    // Tests pin the answer (nothing = ask the machine again).
    static void setOverride(std::optional<Status> status);
};

} // namespace platform
