#pragma once
// The fixture of the tests that run the service as its own program on a data
// folder of its own (ServiceProgram), reached over real connections from
// loopback addresses of the test's choice: raw connections, as the holders and
// newcomers of those tests open them, and chat sockets that log in as the
// client's do.
#include "ServiceFixture.h"
#include "ServiceProgram.h"

#include "core/ServiceEnvelope.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/net/URLEncoding.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace hs {

class ServiceProgramFixture : public ServiceFixture {
protected:
    using Tcp = boost::asio::ip::tcp;
    using Chat = boost::beast::websocket::stream<Tcp::socket>;

    void TearDown() override
    {
        stopProgram();
        ServiceFixture::TearDown();
    }
    // Stops the program and removes its folder.
    void stopProgram()
    {
        program_.reset();
        std::error_code ignored;
        if (!programFolder_.empty())
            std::filesystem::remove_all(programFolder_, ignored);
        programFolder_.clear();
    }

    // Starts the program on a folder of its own, with `options`; its entries become the client's.
    ServiceProgram& startProgram(const std::string& name, const std::vector<std::string>& options = {})
    {
        stopProgram();
        programFolder_ = platform::AppPaths::makeTemporaryHome() + "/" + name;
        program_ = std::make_unique<ServiceProgram>(programFolder_, options);
        return *program_;
    }

    // A keep-alive POST of form fields.
    static std::string formRequest(const std::string& path, const platform::FormFields& fields)
    {
        const std::string body = platform::URLEncoding::formBody(fields);
        return "POST " + path
            + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // A signed read of the service user of `token`, as a whole request.
    static std::string signedRead(const std::string& token)
    {
        return formRequest(
            "/rariro/terminal/terminal.do", *ServiceEnvelope::terminalFields("getnoticenum", {{"v", "1.0"}}, token));
    }

    // A connection from a loopback address of our choice to a port of the program
    // (with a receive buffer of that size when given). The kernel gives up its
    // reads and writes after 30 s, but Asio's blocking calls then wait on for the
    // socket to be ready: a chat socket's reads wait as long as the service takes
    // (a service that stops delivering is caught by the test runner's bound, which
    // logs the stacks).
    std::unique_ptr<Tcp::socket> connectFrom(const std::string& from, int port, int receiveBuffer = 0)
    {
        auto socket = std::make_unique<Tcp::socket>(io_);
        socket->open(Tcp::v4());
        if (receiveBuffer > 0)
            socket->set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer));
        timeval wait{30, 0};
        setsockopt(socket->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        setsockopt(socket->native_handle(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        socket->bind({boost::asio::ip::make_address(from), 0});
        boost::system::error_code code;
        socket->connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, code);
        return socket;
    }

    // A chat socket from `from`, logged in with `token`: nothing when the handshake
    // or the login did not succeed (then chatRefusal_ says what came instead).
    std::unique_ptr<Chat> chatSocket(const std::string& from, const std::string& token, int receiveBuffer = 0)
    {
        auto ws = std::make_unique<Chat>(std::move(*connectFrom(from, program_->portOf("kIMBaseURL"), receiveBuffer)));
        boost::system::error_code code;
        // As the phone's socket: a Pong leaves as it is written, never held back for the last one's ACK.
        ws->next_layer().set_option(Tcp::no_delay(true), code);
        ws->handshake("127.0.0.1", "/im", code);
        if (code) {
            chatRefusal_ = "handshake: " + code.message();
            return nullptr;
        }
        ws->write(
            boost::asio::buffer(platform::Json{{"action", "login"}, {"token", token}, {"from", "iOS"}}.dump()), code);
        const platform::Json reply = code ? platform::Json() : readFrame(*ws);
        if (platform::jsonText(reply, "type") != "auth-success") {
            chatRefusal_ = "login answered by " + (code ? code.message() : reply.dump());
            return nullptr;
        }
        return ws;
    }

    // The next frame of a chat socket, null when the socket ended.
    static platform::Json readFrame(Chat& ws)
    {
        boost::beast::flat_buffer buffer;
        boost::system::error_code code;
        ws.read(buffer, code);
        if (code)
            return platform::Json();
        return platform::Json::parse(boost::beast::buffers_to_string(buffer.data()), nullptr, false);
    }

    // Cuts a chat socket as a phone losing its network does: no closing handshake.
    static void cut(Chat& ws)
    {
        boost::system::error_code ignored;
        ws.next_layer().close(ignored);
    }

    boost::asio::io_context io_;
    std::string programFolder_;
    std::unique_ptr<ServiceProgram> program_;
    std::string chatRefusal_; // why chatSocket() gave nothing last
};

// A connection of the test's own from a loopback address of its choice; its
// blocking reads and writes give up after `waitSeconds` (a service that stops
// answering fails the test rather than hanging it).
class PeerConnection {
public:
    PeerConnection(const std::string& from, int port, int waitSeconds = 30)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval wait{waitSeconds, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &address.sin_addr);
        open_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        open_ = open_ && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~PeerConnection() { ::close(fd_); }
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    int fd() const { return fd_; }
    // Has the kernel stamp what arrives: lastArrival() is then when the bytes
    // read last reached this side, however late they were read.
    void stampArrivals()
    {
        const int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    }
    std::chrono::system_clock::time_point lastArrival() const { return lastArrival_; }
    bool put(const std::string& text)
    {
        open_ = open_ && ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
        return open_;
    }
    // One whole answer (head and Content-Length body), "" when the connection closed first.
    std::string answer()
    {
        while (open_) {
            if (auto whole = takeAnswer(); !whole.empty())
                return whole;
            if (!receive(0))
                break;
        }
        return takeAnswer();
    }
    // Sends a request and reads its whole answer: its status, 0 when none came.
    int exchange(const std::string& request)
    {
        if (!put(request))
            return 0;
        const std::string whole = answer();
        return whole.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(whole.c_str() + 9) : 0;
    }
    // Takes in what has arrived without waiting; false once the service has closed the connection.
    bool drain()
    {
        while (open_ && receive(MSG_DONTWAIT)) { }
        return open_;
    }
    // A whole answer among what has arrived, "" when none has yet.
    std::string takeAnswer()
    {
        const size_t headEnd = pending_.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return {};
        const size_t length = contentLength(pending_.substr(0, headEnd));
        if (pending_.size() < headEnd + 4 + length)
            return {};
        std::string whole = pending_.substr(0, headEnd + 4 + length);
        pending_.erase(0, whole.size());
        return whole;
    }

private:
    bool receive(int flags)
    {
        char piece[4096];
        iovec vector{piece, sizeof piece};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(fd_, &message, flags);
        if (got > 0) {
            noteArrival(message);
            pending_.append(piece, static_cast<size_t>(got));
            if (pending_.size() > 1024 * 1024)
                pending_.erase(0, pending_.size() - 64 * 1024); // a holder's answers are not read
            return true;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && (flags & MSG_DONTWAIT))
            return false;
        open_ = false;
        return false;
    }
    void noteArrival(msghdr& message)
    {
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
                continue;
            timespec stamp;
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            lastArrival_ = std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
        }
    }
    static size_t contentLength(const std::string& head)
    {
        const size_t at = head.find("Content-Length: ");
        return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 16, nullptr, 10);
    }

    int fd_ = -1;
    bool open_ = false;
    std::string pending_;
    std::chrono::system_clock::time_point lastArrival_;
};

} // namespace hs
