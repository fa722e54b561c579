#pragma once
// A test of the service as its own program (ServiceProgram), reached over real
// connections from loopback addresses of the test's choice, with chat sockets
// that log in as the client's do.
#include "ServiceFixture.h"
#include "ServiceProgram.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

class ServiceProgramFixture : public ServiceFixture {
protected:
    using Tcp = boost::asio::ip::tcp;
    using Chat = boost::beast::websocket::stream<Tcp::socket>;

    void TearDown() override
    {
        program_.reset();
        std::error_code ignored;
        if (!programFolder_.empty())
            std::filesystem::remove_all(programFolder_, ignored);
        ServiceFixture::TearDown();
    }

    // Starts the program on a folder of its own, with `options`; its entries become the client's.
    hs::ServiceProgram& startProgram(const std::string& name, const std::vector<std::string>& options = {})
    {
        programFolder_ = platform::AppPaths::makeTemporaryHome() + "/" + name;
        program_ = std::make_unique<hs::ServiceProgram>(programFolder_, options);
        return *program_;
    }

    // A connection from a loopback address of our choice to a port of the program
    // (with a receive buffer of that size when given); its reads and writes give
    // up after 30 s (a service that stops answering fails the test rather than
    // hanging it).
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
    std::unique_ptr<hs::ServiceProgram> program_;
    std::string chatRefusal_; // why chatSocket() gave nothing last
};
