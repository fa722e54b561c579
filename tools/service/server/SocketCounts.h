#pragma once

#include <cstdint>
#include <optional>

namespace hs::service {

// What the kernel counts of one connected TCP socket, read as it stands: it
// keeps counting while this process's threads wait to run, so a transfer is
// judged by what its peer did, not by when a thread got round to looking.
// Nothing when the socket cannot tell (closed, or not TCP).
struct SocketCounts {
    // Every byte the peer's data brought, since the connection began.
    static std::optional<std::uint64_t> bytesReceived(int socket);
    // Received and not yet read by this side.
    static std::optional<std::uint64_t> bytesUnread(int socket);
};

} // namespace hs::service
