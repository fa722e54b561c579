// Compiled on its own (not in a unity bundle): the kernel's <linux/tcp.h>,
// whose tcp_info has the byte counts, cannot share a file with the C library's
// <netinet/tcp.h>, which Asio includes.
#include "server/SocketCounts.h"

#include <cstddef>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace hs::service {

std::optional<std::uint64_t> SocketCounts::bytesReceived(int socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0
        || length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return std::nullopt;
    return info.tcpi_bytes_received;
}

std::optional<std::uint64_t> SocketCounts::bytesUnread(int socket)
{
    int unread = 0;
    if (::ioctl(socket, SIOCINQ, &unread) != 0 || unread < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(unread);
}

} // namespace hs::service
