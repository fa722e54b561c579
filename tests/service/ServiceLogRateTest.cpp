// Console lines that anyone outside can cause at will are kept to a rate, and
// the next line written tells how many were left out.
#include "ServiceFixture.h"

#include "core/CommunitySigning.h"
#include "core/QLNEncrypt.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/WallClock.h"
#include "support/ThreadCheck.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <mutex>

using namespace hs;
using platform::Json;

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

// One address floods held-back sign-ins of made-up names while a real account
// is held back from another: each is named in every window, a few lines in all,
// and what was left out of each is told when its window has ended.
TEST(LineRateTest, EachAccountAndAddressIsNamedInEveryWindowWhateverFloodsBesideIt)
{
    service::LineRate rate;
    std::vector<std::string> written;
    auto pass = [&](double at, const std::string& line, const service::LineSubjects& subjects) {
        if (std::string out = rate.pass("held back", line, at, subjects); !out.empty())
            written.push_back(out);
    };
    auto naming = [&](const std::string& subject) {
        return std::count_if(written.begin(), written.end(),
            [&](const std::string& line) { return line.find(subject) != std::string::npos; });
    };
    for (int i = 0; i < 7865; ++i) {
        const double at = 1000 + i * 0.001;
        pass(at, "sign-in of name:nobody" + std::to_string(i) + " from 127.0.0.2 held back",
            {{}, "127.0.0.2"});
        if (i % 358 == 0) // 22 times
            pass(at, "sign-in of user:3003 from 127.0.0.3 held back", {"user:3003", "127.0.0.3"});
    }
    EXPECT_EQ(naming("user:3003"), 1);
    EXPECT_EQ(naming("127.0.0.2"), 1);
    EXPECT_EQ(written.size(), 2u);
    EXPECT_TRUE(rate.sweep(1005).empty()) << "windows still open";
    written.clear();
    for (const std::string& line : rate.sweep(1011))
        written.push_back(line);
    EXPECT_EQ(naming("(7864 more lines of \"held back\" for 127.0.0.2 not written)"), 1);
    EXPECT_EQ(naming("(21 more lines of \"held back\" for user:3003 not written)"), 1);
    EXPECT_EQ(naming("for 127.0.0.3 not written"), 1);
    EXPECT_EQ(rate.subjects(), 0u) << "ended windows are forgotten";
    written.clear();
    pass(1012, "sign-in of user:3003 from 127.0.0.3 held back", {"user:3003", "127.0.0.3"});
    EXPECT_EQ(written, std::vector<std::string>{"sign-in of user:3003 from 127.0.0.3 held back"});
}

// Lines of a thousand addresses within one second: the console's bound in all
// holds, a share of it kept for lines naming an account, and what was left out
// is told later.
TEST(LineRateTest, AllKindsAndSubjectsTogetherKeepTheConsolesBound)
{
    service::LineRate rate;
    int written = 0;
    for (int i = 0; i < 1000; ++i)
        written += !rate.pass("envelope", "refused from 127.1.0." + std::to_string(i), 1000.5,
                            {{}, "127.1.0." + std::to_string(i)})
                        .empty();
    EXPECT_EQ(written, service::LineRate::kLinesPerSecond - service::LineRate::kAccountLinesPerSecond);
    EXPECT_EQ(rate.pass("held back", "sign-in of user:3003 held back", 1000.6, {"user:3003", "127.0.0.3"}),
        "sign-in of user:3003 held back")
        << "an account is named while addresses flood";
    size_t told = 0;
    for (double at = 1011; at < 1100 && rate.subjects() > 0; ++at) {
        const auto lines = rate.sweep(at);
        EXPECT_LE(lines.size(), static_cast<size_t>(service::LineRate::kLinesPerSecond));
        told += lines.size();
    }
    EXPECT_EQ(rate.subjects(), 0u);
    EXPECT_EQ(told, 1000u - written) << "each address left out is named once its window has ended";
}

#if HS_SIZE_BOUND_CASES
// Wrong passwords of made-up names from 20,000 addresses, more of them in each
// window than the subjects followed, beside a victim's wrong passwords: the
// victim is named in every window, its account never crowded out by addresses.
TEST(LineRateTest, AVictimIsNamedInEveryWindowWhileTwentyThousandAddressesFlood)
{
    service::LineRate rate;
    std::vector<double> victimNamed;
    constexpr int kAddresses = 20000;
    for (int ms = 0; ms < 60000; ++ms) {
        const double at = 1000 + ms / 1000.0;
        for (int k = 0; k < 4; ++k) { // four thousand lines a second
            const int n = (ms * 4 + k) % kAddresses;
            const std::string address = "10.1." + std::to_string(n / 256) + "." + std::to_string(n % 256);
            rate.pass("wrong password", "wrong password for an unknown name from " + address, at, {{}, address});
        }
        // The victim's run begins once the flood is under way.
        if (ms >= 5000 && ms % 1000 == 500
            && !rate.pass("wrong password", "wrong password for user:3003 from 127.0.0.3", at,
                        {"user:3003", "127.0.0.3"})
                    .empty())
            victimNamed.push_back(at);
        if (ms % 1000 == 999)
            rate.sweep(at);
        ASSERT_LE(rate.subjects(), 2 * service::LineRate::kMaxSubjects);
    }
    ASSERT_FALSE(victimNamed.empty());
    EXPECT_GE(victimNamed.size(), 5u) << "once in each ten seconds";
    for (size_t i = 1; i < victimNamed.size(); ++i)
        EXPECT_LE(victimNamed[i] - victimNamed[i - 1], service::LineRate::kWindowSeconds + 1);
}
#endif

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
    // The lines written that hold every one of `parts`.
    size_t linesWith(std::initializer_list<std::string> parts)
    {
        std::lock_guard lock(mutex_);
        return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                [&](const std::string& part) { return line.find(part) != std::string::npos; });
        });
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

#if HS_SIZE_BOUND_CASES
// A real account's wrong passwords from one address while another floods
// sign-ins of made-up names: the account's run of wrong passwords is written
// once, its hold is named, and so is the flooding address.
TEST_F(ServiceLogRateTest, AFloodOfMadeUpNamesLeavesTheVictimNamed)
{
    platform::WallClock::set(platform::WallClock::now()); // one window; holds do not run out
    const int port = service_->port("terminal");
    std::uint32_t serial = 0;
    auto wrongSignIn = [&](const std::string& from, const std::string& name) {
        auto fields = *ServiceEnvelope::terminalFields("login2",
            {{"username", name}, {"password", QLNEncrypt::QLNmd5("wrong")}, {"classid", "0"},
                {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
            std::nullopt);
        fields["extend"] = *QLNEncrypt::extendDES("(null)", platform::WallClock::now(), ++serial);
        const std::string answer = formPost(port, "/rariro/terminal/terminal.do", fields, from);
        EXPECT_EQ(platform::jsonInt(Json::parse(bodyOf(answer), nullptr, false), "result"), 0) << answer;
    };
    for (int i = 0; i < 110; ++i) // past the address's hundred
        wrongSignIn("127.0.0.2", "nobody" + std::to_string(i));
    for (int i = 0; i < 8; ++i)
        wrongSignIn("127.0.0.3", "parent03");
    const std::string account
        = "user:" + std::to_string(count("SELECT id FROM users WHERE login_name = 'parent03'"));
    EXPECT_EQ(linesWith({"wrong password for " + account, "127.0.0.3"}), 1u);
    EXPECT_GE(linesWith({"sign-in of " + account, "held back"}), 1u);
    EXPECT_GE(linesWith({"127.0.0.2", "wrong password"}), 1u);
    EXPECT_GE(linesWith({"127.0.0.2", "held back"}), 1u);
    EXPECT_LE(lineCount(), 6u);
}
#endif

// Position requests with a "sig" that does not decipher, with and without a
// session: the cipher's own line (a library's, the client's code) goes to the
// service's console at its rate, not once a request.
TEST_F(ServiceLogRateTest, AFloodOfPositionRequestsWritesAFewLinesWhicheverCodeWritesThem)
{
    stopService();
    service::ServiceOptions options;
    options.rateLibraryLines = true;
    startServiceWith(options);
    listen();
    const std::string session = signIn("parent03");
    ASSERT_FALSE(session.empty());
    constexpr int kRequests = 300;
    for (int i = 0; i < kRequests; ++i) {
        const std::string sig = i % 2 ? "zz" : "0123456789abcdef";
        const std::string header
            = i % 3 ? std::string(CommunitySigning::kPositionSessionHeader) + ": " + session + "\r\n" : "";
        const std::string answer = rawExchange(service_->port("files"),
            "GET /api/getpositions?sig=" + sig + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + header
                + "\r\n");
        ASSERT_EQ(platform::jsonInt(Json::parse(bodyOf(answer), nullptr, false), "result"), 0) << answer;
    }
    EXPECT_GE(linesWith({"DES解密失败"}), 1u) << "the cipher's failure is told";
    EXPECT_LE(lineCount(), 6u);
}

} // namespace
