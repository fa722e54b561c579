// Console lines that anyone outside can cause at will are kept to a rate, and
// the next line written tells how many were left out.
#include "ServiceFixture.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <mutex>

using namespace hs;

namespace {

TEST(LineRateTest, KeepsFiveLinesOfAKindInTenSecondsAndCountsTheRest)
{
    service::LineRate rate;
    int written = 0;
    for (int i = 0; i < 100; ++i)
        written += !rate.pass("chat sign-in", "refused " + std::to_string(i), 1000 + i * 0.01).empty();
    EXPECT_EQ(written, service::LineRate::kLinesPerWindow);
    EXPECT_EQ(rate.pass("envelope", "another kind", 1001), "another kind") << "kinds are counted apart";
    EXPECT_EQ(rate.pass("chat sign-in", "refused later", 1011), "(95 more of this kind not written) refused later");
    EXPECT_EQ(rate.pass("chat sign-in", "and then", 1011.5), "and then") << "the count was told once";
    EXPECT_EQ(rate.pass("chat sign-in", "a clock set back", 900), "a clock set back");
}

class ServiceLogRateTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        listen();
    }
    // The console's lines go to lines_ (again, after the service has been started anew).
    void listen()
    {
        service_->context().logSink = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    size_t lineCount()
    {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Chat sign-ins without the user's session, one after another: each is
// refused, and the console gets a few lines, not one each.
TEST_F(ServiceLogRateTest, RefusedChatSignInsWriteAFewLines)
{
    constexpr int kRefusals = 60;
    for (int i = 0; i < kRefusals; ++i)
        ASSERT_EQ(chatSignIn("2001", "not-a-session"), "");
    EXPECT_GE(lineCount(), 1u);
    // At most five a window of ten seconds: sixty refusals would take a minute to fill twelve windows.
    EXPECT_LT(lineCount(), static_cast<size_t>(kRefusals / 5));
}

// Chat sockets that never sign in, one after another, each closed by the
// service at its sign-in time: the front's line of each closing is kept to the
// console's rate like every line a peer causes at will.
TEST_F(ServiceLogRateTest, SocketsClosedForNotSigningInWriteAFewLines)
{
    stopService();
    service::ServiceLimits limits;
    limits.webSocketSignInSeconds = 0.01;
    startService(3600, limits);
    listen();
    constexpr int kSockets = 60;
    boost::asio::io_context io;
    for (int i = 0; i < kSockets; ++i) {
        boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
        ws.next_layer().connect(
            {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service_->port("chat"))});
        // The service closes it, during the handshake or after it: the read ends.
        boost::system::error_code code;
        ws.handshake("127.0.0.1", "/im", code);
        boost::beast::flat_buffer buffer;
        if (!code)
            ws.read(buffer, code);
        ASSERT_TRUE(code);
    }
    EXPECT_EQ(service_->http().counters().unsignedSocketsClosed, kSockets);
    EXPECT_GE(lineCount(), 1u);
    EXPECT_LT(lineCount(), static_cast<size_t>(kSockets / 5));
}

} // namespace
