// What the service's front keeps by connection, socket, address or user, read
// from its own program (SIGUSR1 writes the sizes of its lists and maps): once
// every connection has ended, nothing of them is left, however many came and
// however they ended.
#include "ServiceProgramFixture.h"

#include <csignal>
#include <fstream>
#include <map>

using namespace hs;

namespace {

class ServiceHoldingsTest : public ServiceProgramFixture {
protected:
    // The program's holdings now: the size of each list and map, by name.
    std::map<std::string, size_t> holdings()
    {
        const std::string path = programFolder_ + "/service.holdings";
        std::filesystem::remove(path);
        kill(program_->pid(), SIGUSR1);
        // Written whole under its name (renamed into place): there once it is complete.
        while (!std::filesystem::exists(path) && program_->alive())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::map<std::string, size_t> sizes;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (const size_t equals = line.find('='); equals != std::string::npos)
                sizes[line.substr(0, equals)] = std::strtoul(line.c_str() + equals + 1, nullptr, 10);
        return sizes;
    }
    // The holdings once the service has seen every web socket end and holds no
    // more connections than `before` (those of the sign-ins, which may be kept alive).
    std::map<std::string, size_t> holdingsOnceEnded(std::map<std::string, size_t> before)
    {
        for (;;) {
            auto sizes = holdings();
            if (sizes.empty() || !program_->alive()
                || (sizes["webSockets"] == 0 && sizes["connections"] <= before["connections"]))
                return sizes;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

// Chat sockets opened and closed one after another, anonymous ones (the upgrade
// only) and signed-in ones, from a few addresses, ended by a close or a cut:
// every list and map of the front holds no more once they have ended than it
// did before they came. (An unsigned
// socket's entry used to stay until the list's bound evicted it, holding the
// whole socket's memory.)
TEST_F(ServiceHoldingsTest, SocketsOpenedAndClosedLeaveNothingBehind)
{
    ServiceProgram& program = startProgram("holdings", {"--writes-per-second", "0"});
    ASSERT_TRUE(program.running());
    const std::string token = chatSignIn("3001", signIn("parent01"));
    ASSERT_FALSE(token.empty());
    // The sign-ins' own connections may stay open (kept alive): what they hold stays theirs.
    auto before = holdings();
    ASSERT_TRUE(before.count("unsignedSockets")) << "no holdings written";
    const char* addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    for (int i = 0; i < 150; ++i) {
        const std::string from = addresses[i % 3];
        auto anonymous = std::make_unique<Chat>(std::move(*connectFrom(from, program.portOf("kIMBaseURL"))));
        boost::system::error_code code;
        anonymous->handshake("127.0.0.1", "/im", code);
        ASSERT_FALSE(code) << code.message();
        auto signedIn = chatSocket(from, token);
        ASSERT_TRUE(signedIn) << chatRefusal_;
        if (i % 2) {
            anonymous->close(boost::beast::websocket::close_code::normal, code);
            signedIn->close(boost::beast::websocket::close_code::normal, code);
        } else {
            cut(*anonymous);
            cut(*signedIn);
        }
    }
    for (const auto& [name, size] : holdingsOnceEnded(before))
        EXPECT_LE(size, before[name]) << name;
    EXPECT_EQ(before["unsignedSockets"], 0u);
}

} // namespace
