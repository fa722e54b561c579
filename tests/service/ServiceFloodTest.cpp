// Floods of anonymous peers against the stand-in service's front, each with a
// signed-in user still served: bodies trickled a byte at a time, keep-alive
// connections held idle, busy connections beyond the anonymous share and at
// the cap, and web sockets reopened as they close; and the large uploads the front streams to
// disk (a 50 MiB film) and the long names it never keeps, measured on the
// service's own program (which ends with the test program, however it ends).
#include "ServiceProgramFixture.h"

#include "core/CommunitySigning.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/AppPaths.h"
#include "platform/net/URLEncoding.h"
#include "support/MainLoopWait.h"
#include "support/ThreadCheck.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace hs;
using platform::Json;
namespace asio = boost::asio;

namespace {

using Socket = asio::ip::tcp::socket;

class ServiceFloodTest : public ServiceFixture {
protected:
    // A connection to a port of the service from a loopback address of our choice.
    std::unique_ptr<Socket> connectFrom(const std::string& from, const std::string& site)
    {
        auto socket = std::make_unique<Socket>(io_);
        socket->open(asio::ip::tcp::v4());
        socket->bind({asio::ip::make_address(from), 0});
        socket->connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service_->port(site))});
        return socket;
    }
    // Sends `text`; false when the connection has been closed.
    static bool put(Socket& socket, const std::string& text)
    {
        boost::system::error_code code;
        asio::write(socket, asio::buffer(text), code);
        return !code;
    }
    // Reads one answer's head (up to its blank line), "" when the connection closed first.
    static std::string answerHead(Socket& socket)
    {
        std::string head;
        boost::system::error_code code;
        asio::read_until(socket, asio::dynamic_buffer(head), "\r\n\r\n", code);
        return code ? std::string() : head;
    }
    static bool closedByPeer(Socket& socket)
    {
        char byte = 0;
        boost::system::error_code code;
        socket.read_some(asio::buffer(&byte, 1), code);
        return code == asio::error::eof || code == asio::error::connection_reset;
    }
    bool signedInReadAnswered(const std::string& token)
    {
        return platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, token), "result") == 1;
    }
    asio::io_context io_;
};

// A trickled body ends once a stretch of progressSeconds brings less than the
// floor of progress, however long its request may otherwise last.
TEST_F(ServiceFloodTest, TrickledBodiesEndSoonAndOneAddressHoldsItsShareOfTheBudget)
{
    stopService();
    service::ServiceLimits limits;
    limits.bufferedBodyBytes = 256 * 1024;
    limits.bufferedBodyBytesPerPeer = 64 * 1024;
    limits.progressSeconds = 1;
    limits.progressBytes = 16384;
    startService(3600, limits);
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    // Four connections of one address send 30 KiB of a 1 MiB body at once, then a byte now and then.
    std::vector<std::unique_ptr<Socket>> tricklers;
    for (int i = 0; i < 4; ++i) {
        tricklers.push_back(connectFrom("127.0.0.2", "terminal"));
        put(*tricklers.back(),
            "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n"
                + std::string(30 * 1024, 'a'));
    }
    ASSERT_TRUE(MainLoopWait::until([&] { return service_->http().counters().refusedBodies >= 2; }))
        << "one address held more than its share: " << service_->http().bufferedBodyBytes();
    EXPECT_LE(service_->http().bufferedBodyBytes(), 64u * 1024);
    EXPECT_TRUE(signedInReadAnswered(token)) << "a signed-in user is served beside the trickle";
    // A byte a quarter second from each, never silent for progressSeconds, until the bodies are let go.
    auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(MainLoopWait::until([&] {
        if (std::chrono::steady_clock::now() - sent > std::chrono::milliseconds(250)) {
            for (auto& socket : tricklers)
                put(*socket, "b");
            sent = std::chrono::steady_clock::now();
        }
        return service_->http().bufferedBodyBytes() == 0;
    })) << "a trickle still holds "
        << service_->http().bufferedBodyBytes();
    EXPECT_GE(service_->http().counters().slowRequestsClosed, 1);
    EXPECT_TRUE(signedInReadAnswered(token));
}

TEST_F(ServiceFloodTest, IdleKeepAliveConnectionsMakeRoomForASignedInUser)
{
    stopService();
    service::ServiceLimits limits;
    limits.connections = 16;
    limits.connectionsPerPeer = 8;
    limits.signedInConnections = 0; // no places kept: idle connections alone must make room
    startService(3600, limits);
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    // Two addresses hold every connection, each after one small request, idle.
    std::vector<std::unique_ptr<Socket>> held;
    for (const char* from : {"127.0.0.2", "127.0.0.3"})
        for (int i = 0; i < 8; ++i) {
            held.push_back(connectFrom(from, "files"));
            ASSERT_TRUE(put(*held.back(), "GET /files/pictures/none HTTP/1.1\r\nHost: x\r\n\r\n"));
            ASSERT_NE(answerHead(*held.back()), "") << "connection " << held.size();
        }
    ASSERT_TRUE(MainLoopWait::until([&] { return service_->http().openConnections() == 16; }));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(signedInReadAnswered(token)) << "read " << i << " while the flood holds the connections";
    EXPECT_GE(service_->http().counters().idleConnectionsClosed, 1);
    EXPECT_EQ(service_->http().counters().refusedConnections, 0);
    // Another connection of a flooding address takes the place of its own idle one.
    held.push_back(connectFrom("127.0.0.2", "files"));
    EXPECT_TRUE(put(*held.back(), "GET /files/pictures/none HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_NE(answerHead(*held.back()), "");
}

// Two addresses hold the whole anonymous share with busy connections: a
// stranger of a third address is served all the same, a busy place of the
// furthest beyond their share made to yield, and a signed-in user is served.
TEST_F(ServiceFloodTest, BusyAnonymousConnectionsAtTheirShareYieldToAStranger)
{
    stopService();
    service::ServiceLimits limits;
    limits.connections = 16;
    limits.connectionsPerPeer = 6;
    limits.signedInConnections = 4;
    limits.headerSeconds = 600; // the held heads stay held, however slow the machine
    startService(3600, limits);
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(signedInReadAnswered(token)); // the user's connection is a signed-in one now
    // Twelve connections of two addresses keep a request's head coming: busy, not idle.
    std::vector<std::unique_ptr<Socket>> busy;
    for (const char* from : {"127.0.0.2", "127.0.0.3"})
        for (int i = 0; i < 6; ++i) {
            busy.push_back(connectFrom(from, "files"));
            ASSERT_TRUE(put(*busy.back(), "GET /files/pictures/none HTTP/1.1\r\n"));
        }
    ASSERT_TRUE(MainLoopWait::until([&] {
        return service_->http().anonymousConnections() == 12 && service_->http().idleConnections() <= 1;
    }));
    auto stranger = connectFrom("127.0.0.4", "files");
    ASSERT_TRUE(put(*stranger, "GET /files/pictures/none HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string served = answerHead(*stranger);
    EXPECT_EQ(statusOf(served), 404) << served;
    EXPECT_EQ(service_->http().counters().anonymousRefused, 0);
    EXPECT_EQ(service_->http().counters().anonymousConnectionsClosed, 1);
    timeval wait{30, 0}; // a place that never yields fails the test rather than hanging it
    setsockopt(busy.front()->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_TRUE(closedByPeer(*busy.front())) << "the oldest place of the first address did not yield";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(signedInReadAnswered(token)) << "read " << i;
}

// Anonymous connections from four addresses hold every place left at the cap
// with a request's head that never ends: a signed-in user's new connection is
// served (room made from the addresses furthest beyond their shares), and its
// kept-alive connection, idle, is not closed to make room for more anonymous
// newcomers.
TEST_F(ServiceFloodTest, AnonymousConnectionsAtTheCapLeaveASignedInUserServed)
{
    stopService();
    service::ServiceLimits limits;
    limits.connections = 32;
    limits.connectionsPerPeer = 8;
    limits.signedInConnections = 0; // anonymous connections may fill the service
    limits.headerSeconds = 600; // the held heads stay held, however slow the machine
    startService(3600, limits);
    const int terminalPort = service_->port("terminal");
    // Signed in on a connection that closes: the client keeps no place of its own.
    const Json signedIn = Json::parse(bodyOf(formPost(terminalPort, "/rariro/terminal/terminal.do",
                                          *ServiceEnvelope::terminalFields("login2",
                                              {{"username", "teacher01"}, {"password", QLNEncrypt::QLNmd5("123456")},
                                                  {"classid", "0"}, {"phone_model", "x86"}, {"phone_system", "1"},
                                                  {"login_imei", ""}, {"login_key", "1"}},
                                              std::string()))),
        nullptr, false);
    const std::string token = platform::jsonText(signedIn, "access_token");
    ASSERT_FALSE(token.empty()) << signedIn.dump();
    const std::string signedBody
        = platform::URLEncoding::formBody(*ServiceEnvelope::terminalFields("getnoticenum", {{"v", "1.0"}}, token));
    const std::string signedRequest = "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                      "application/x-www-form-urlencoded\r\nContent-Length: "
        + std::to_string(signedBody.size()) + "\r\n\r\n" + signedBody;
    const std::string heldHead = "GET /files/pictures/none HTTP/1.1\r\n";

    // The user's kept-alive connection: a signed-in one, idle after its answer.
    auto keptAlive = connectFrom("127.0.0.6", "terminal");
    timeval wait{30, 0}; // a service that stops answering fails the test rather than hanging it
    setsockopt(keptAlive->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ASSERT_TRUE(put(*keptAlive, signedRequest));
    ASSERT_EQ(statusOf(answerHead(*keptAlive)), 200);

    // 31 held heads fill the cap beside it, eight from each address but the last.
    // Each is known busy before the next comes: one taken in but not yet read from
    // is idle, and past the anonymous share an idle anonymous place is the first
    // to make room.
    const char* addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    std::vector<std::unique_ptr<Socket>> held;
    const auto busy = [&] { return service_->http().openConnections() - service_->http().idleConnections(); };
    for (size_t i = 0; i + 1 < limits.connections; ++i) {
        held.push_back(connectFrom(addresses[i / limits.connectionsPerPeer], "files"));
        ASSERT_TRUE(put(*held.back(), heldHead));
        ASSERT_TRUE(MainLoopWait::until([&] { return busy() == i + 1; })) << "held " << i << ": " << busy() << " busy";
    }
    // Every place taken, and every held one has its head's first bytes read: busy.
    // The one idle place is the user's.
    const auto full = [&] {
        return service_->http().openConnections() == limits.connections && service_->http().idleConnections() == 1;
    };
    ASSERT_TRUE(MainLoopWait::until(full)) << service_->http().openConnections() << " open, "
                                           << service_->http().idleConnections() << " idle";

    const std::string answer = formPost(terminalPort, "/rariro/terminal/terminal.do",
        *ServiceEnvelope::terminalFields("getnoticenum", {{"v", "1.0"}}, token), "127.0.0.7");
    EXPECT_EQ(platform::jsonInt(Json::parse(bodyOf(answer), nullptr, false), "result"), 1)
        << "a signed-in user's new connection was not served: " << answer;
    EXPECT_EQ(service_->http().counters().anonymousConnectionsClosed, 1);

    // Anonymous newcomers at the cap, one after another, each known taken in
    // before the next: the first into the place the user's new connection left,
    // each later one by closing the oldest held one of an address furthest
    // beyond its share, never the user's idle one.
    ASSERT_TRUE(MainLoopWait::until([&] { return service_->http().openConnections() == limits.connections - 1; }));
    for (long newcomer = 0; newcomer < 3; ++newcomer) {
        held.push_back(connectFrom("127.0.0.8", "files"));
        ASSERT_TRUE(put(*held.back(), heldHead));
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return full() && service_->http().counters().anonymousConnectionsClosed == 1 + newcomer; }))
            << "newcomer " << newcomer << ": " << service_->http().openConnections() << " open, "
            << service_->http().idleConnections() << " idle";
    }
    ASSERT_TRUE(put(*keptAlive, signedRequest));
    EXPECT_EQ(statusOf(answerHead(*keptAlive)), 200) << "the user's kept-alive connection was closed";
    EXPECT_EQ(service_->http().counters().refusedConnections, 0);
}

TEST_F(ServiceFloodTest, SocketsReopenedAsTheyCloseNeverKeepAUserFromSigningIn)
{
    stopService();
    service::ServiceLimits limits;
    limits.unsignedWebSockets = 6;
    limits.unsignedWebSocketsPerPeer = 3;
    limits.webSocketSignInSeconds = 30;
    startService(3600, limits);
    namespace websocket = boost::beast::websocket;
    std::vector<std::unique_ptr<websocket::stream<Socket>>> churn;
    auto reopen = [&](const std::string& from) {
        auto ws = std::make_unique<websocket::stream<Socket>>(std::move(*connectFrom(from, "chat")));
        boost::system::error_code code;
        ws->handshake("127.0.0.1", "/im", code);
        EXPECT_FALSE(code) << code.message();
        churn.push_back(std::move(ws));
    };
    // Three addresses keep every anonymous place taken, reopening as places go.
    for (int round = 0; round < 3; ++round) {
        for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.5"})
            for (int i = 0; i < 3; ++i)
                reopen(from);
        EXPECT_EQ(service_->http().unsignedWebSockets(), 6u);
        ChatUser user(round % 2 ? "3001" : "2001");
        EXPECT_TRUE(user.received("auth-success")) << "round " << round;
    }
    EXPECT_GE(service_->http().counters().unsignedSocketsEvicted, 3);
    EXPECT_EQ(service_->http().counters().unsignedSocketsRefused, 0);
}

// Addresses that keep every connection of theirs, and of the service, taken,
// opening another before they close their oldest: each new one makes room by
// closing an idle one while others end of themselves, and the console counts
// the idle ones meanwhile. The service keeps serving a signed-in user
// throughout, and answers everyone when the churn is over.
TEST_F(ServiceFloodTest, ConnectionsReopenedAtTheCapNeverStopTheService)
{
    stopService();
    service::ServiceLimits limits;
    limits.connections = 96;
    limits.connectionsPerPeer = 32;
    limits.signedInConnections = 16;
    startService(3600, limits);
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    const int port = service_->port("files");
    const std::string request = "GET /files/pictures/none HTTP/1.1\r\nHost: x\r\n\r\n";
    std::atomic<int> unanswered{0};
    const std::vector<std::string> addresses{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    std::atomic<int> churning{static_cast<int>(addresses.size())};
    std::vector<std::thread> churners;
    for (const std::string& from : addresses)
        churners.emplace_back([&, from] {
            std::deque<std::unique_ptr<PeerConnection>> held;
            for (int i = 0; i < 600 && unanswered <= 20; ++i) {
                held.push_back(std::make_unique<PeerConnection>(from, port, 5));
                // 404 served, or 503 when no room could be made at that moment.
                if (held.back()->exchange(request) == 0)
                    ++unanswered;
                if (held.size() > limits.connectionsPerPeer)
                    held.pop_front();
            }
            --churning;
        });
    std::thread console([&] {
        while (churning > 0)
            service_->http().idleConnections();
    });
    int served = 0;
    for (int i = 0; i < 10; ++i)
        served += signedInReadAnswered(token);
    for (auto& churner : churners)
        churner.join();
    console.join();
    EXPECT_EQ(served, 10) << "the signed-in user was not served during the churn";
    EXPECT_LE(unanswered, 20) << "the service stopped answering";
    EXPECT_GE(service_->http().counters().idleConnectionsClosed, 1) << "no churn at the cap";
    EXPECT_TRUE(signedInReadAnswered(token));
    PeerConnection late("127.0.0.6", port, 5);
    EXPECT_EQ(late.exchange(request), 404) << "the service no longer answers";
}

#if HS_SIZE_BOUND_CASES
TEST_F(ServiceFloodTest, AFilmOfFiftyMebibytesIsStreamedToDiskWithTheServicesMemoryBounded)
{
    const std::string event = std::to_string(count("SELECT MIN(id) FROM act_events"));
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/film-service";
    ServiceProgram program(folder);
    ASSERT_TRUE(program.running());
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    const long before = program.peakKiB();
    ASSERT_GT(before, 0);

    const auto path = ServiceEnvelope::multipartPath(
        "postwork", {{"event_id", event}, {"work_name", "运动会"}, {"work_type", "1"}}, token);
    ASSERT_TRUE(path.has_value());
    std::string film("\0\0\0\x18" "ftypmp42", 12);
    film.resize(50 * 1024 * 1024, 'f');
    const std::string head = "--b0undary\r\nContent-Disposition: form-data; name=\"work_file\"; "
                             "filename=\"film.mov\"\r\nContent-Type: video/quicktime\r\n\r\n";
    const std::string tail = "\r\n--b0undary--\r\n";
    const std::string answer = rawExchange(program.terminalPort(),
        "POST /rariro/terminal/" + *path
            + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
              "boundary=b0undary\r\nContent-Length: "
            + std::to_string(head.size() + film.size() + tail.size()) + "\r\n\r\n" + head + film + tail);
    EXPECT_EQ(statusOf(answer), 200) << answer.substr(0, 200);
    EXPECT_EQ(platform::jsonText(Json::parse(bodyOf(answer), nullptr, false), "desc"), "上传成功") << bodyOf(answer);

    std::uintmax_t stored = 0;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder + "/files/pictures", error))
        if (file.path().extension() == ".mov")
            stored = file.file_size();
    EXPECT_EQ(stored, film.size()) << "the film was not stored whole";
    const long after = program.peakKiB();
    expectPeakGrowthBelow(before, after, 16 * 1024);
    std::filesystem::remove_all(folder, error);
}
#endif

#if HS_SIZE_BOUND_CASES
// The three id lookups give an entry per number they name: a contact list's
// worth is answered, a longer list is refused before a number is looked up, and
// lists of megabytes leave the service's memory as it was.
TEST_F(ServiceFloodTest, IdLookupsPastTheirBoundAreRefusedWithTheServicesMemoryBounded)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/lookup-service";
    ServiceProgram program(folder);
    ASSERT_TRUE(program.running());
    const std::string token = communityToken("teacher01", "123456");
    ASSERT_FALSE(token.empty());
    auto lookup = [&](const char* path, const std::string& numbers) {
        platform::FormFields fields{
            {"numbers", numbers}, {"type", "1"}, {"access_token", token}, {"v", "1.0"}};
        fields["sig"] = *CommunitySigning::sig(*CommunitySigning::find(path), fields);
        return call(ServerConfig::kCommunityBaseURL, "POST", path, fields);
    };
    // As the chat client writes them: each number followed by ",".
    auto numbers = [](size_t count, const std::string& each) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += each + ",";
        return text;
    };
    struct Case {
        const char* path;
        const char* number; // of a user the lookup finds
    };
    for (const Case& c : {Case{"api/userinfo.getuseridsbyremoteids", "3001"},
             Case{"api/userinfo.getteacheruserid", "2001"}, Case{"api/userinfo.getparentuserid", "3001"}}) {
        SCOPED_TRACE(c.path);
        const Json within = lookup(c.path, numbers(service::kMaxLookupNumbers, c.number));
        EXPECT_EQ(platform::jsonInt(within, "result"), 1) << within.dump().substr(0, 200);
        EXPECT_EQ(within["info"].size(), service::kMaxLookupNumbers);
        const Json beyond = lookup(c.path, numbers(service::kMaxLookupNumbers + 1, c.number));
        EXPECT_EQ(platform::jsonInt(beyond, "result"), 0) << beyond.dump().substr(0, 200);
        EXPECT_FALSE(beyond.contains("info"));
    }
    const long before = program.peakKiB();
    for (int i = 0; i < 2; ++i) {
        const Json flood = lookup("api/userinfo.getuseridsbyremoteids", numbers(300 * 1024, "3001"));
        EXPECT_EQ(platform::jsonInt(flood, "result"), 0) << flood.dump().substr(0, 200);
    }
    const long after = program.peakKiB();
    // A request of 1.5 MB is held a few times while it is read; its entries would be a hundred megabytes.
    expectPeakGrowthBelow(before, after, 40 * 1024);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
#endif

#if HS_SIZE_BOUND_CASES
// Bodies held in memory are given back once they are answered: after rounds of
// anonymous forms of 7 MiB from eight addresses at once (56 MiB, within the
// bodies' budget), the service's resident memory is what it was before them.
TEST_F(ServiceFloodTest, MemoryThatBodiesHeldLeavesWithThemOnceTheyAreAnswered)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/bodies-service";
    ServiceProgram program(folder);
    ASSERT_TRUE(program.running());
    // No envelope among its first bytes: the whole body is read before it is refused.
    const auto form = [](size_t bytes) {
        return "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + std::to_string(bytes) + "\r\n\r\npad=" + std::string(bytes - 4, 'a');
    };
    EXPECT_NE(bodyOf(rawExchange(program.terminalPort(), form(16))).find("非法请求"), std::string::npos);
    const std::string request = form(7 * 1024 * 1024);
    const long before = program.residentKiB();
    ASSERT_GT(before, 0);
    for (int round = 0; round < 4; ++round) {
        std::vector<std::string> answers(8);
        std::vector<std::thread> senders;
        for (size_t i = 0; i < answers.size(); ++i)
            senders.emplace_back([&, i] {
                answers[i] = rawExchange(program.terminalPort(), request, "127.0.5." + std::to_string(i + 1));
            });
        for (auto& sender : senders)
            sender.join();
        for (const auto& answer : answers)
            EXPECT_NE(bodyOf(answer).find("非法请求"), std::string::npos) << answer.substr(0, 200);
    }
    long now = 0;
    EXPECT_TRUE(MainLoopWait::until([&] {
        now = program.residentKiB();
        return now - before < 16 * 1024;
    })) << "the service's resident memory stayed at "
        << now << " KiB after the bodies, from " << before << " KiB";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
#endif

#if HS_SIZE_BOUND_CASES
// A batch's recipients and a timetable's periods are lists one field of a write
// names: a list of the limit's items is taken, and lists of megabytes of empty
// items are refused before they are parsed, leaving the service's memory as it was.
TEST_F(ServiceFloodTest, WriteListsPastTheirItemLimitsAreRefusedWithTheServicesMemoryBounded)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/list-service";
    ServiceProgram program(folder);
    ASSERT_TRUE(program.running());
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    // The list goes as it is, unescaped, as a form decoder takes it: the most items a body can carry.
    auto post = [&](const std::string& command, const platform::FormFields& fields, const std::string& list) {
        const std::string body
            = platform::URLEncoding::formBody(*ServiceEnvelope::terminalFields(command, fields, token))
            + "&msglist=" + list;
        const std::string answer = rawExchange(program.terminalPort(),
            "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
        return platform::jsonText(Json::parse(bodyOf(answer), nullptr, false), "desc");
    };
    auto listOf = [](size_t count, const std::string& item) {
        std::string list = "[";
        for (size_t i = 0; i < count; ++i)
            list += (i ? "," : "") + item;
        return list + "]";
    };
    const platform::FormFields batch{{"msgtype", "4"}, {"sendid", "2001"}};
    const platform::FormFields day{{"class_id", "101"}, {"day", "1"}};
    const platform::FormFields week{{"class_id", "101"}};
    const std::string tooManyRecipients = "收件人过多,最多1000个", tooManyPeriods = "课程过多,最多16节";
    EXPECT_EQ(post("sendmsgbatch", batch,
                  listOf(service::kMaxRecipients,
                      R"({"recivid":"4001","messagecontent":"期中九十五分","username":"小明"})")),
        "发送成功");
    const std::string period
        = R"({"tag":"1","start_time":"08:00","end_time":"08:40","subject_id":"","subject_name":"语文"})";
    EXPECT_EQ(post("saveschedule", day, listOf(16, period)), "保存成功");
    EXPECT_EQ(post("saveschedule", day, listOf(17, period)), tooManyPeriods);

    const long before = program.peakKiB();
    struct Case {
        const char* command;
        const platform::FormFields& fields;
        const std::string& refusal;
    };
    // Half the body's limit: parsed, each would cost the service over a hundred megabytes.
    const std::string flood = listOf(1'400'000, "{}");
    for (const Case& c : {Case{"sendmsgbatch", batch, tooManyRecipients},
             Case{"saveschedule", day, tooManyPeriods}, Case{"savescheduletemplate", week, tooManyPeriods}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(post(c.command, c.fields, flood), c.refusal);
    }
    const long after = program.peakKiB();
    // The request (4 MiB) is held a few times while it is read and decoded.
    expectPeakGrowthBelow(before, after, 40 * 1024);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
#endif

// The address of a work of `event` uploaded by `token`'s user, with its envelope.
std::string workPath(const std::string& token, const std::string& event)
{
    const auto path = ServiceEnvelope::multipartPath(
        "postwork", {{"event_id", event}, {"work_name", "运动会"}, {"work_type", "1"}}, token);
    return path ? "/rariro/terminal/" + *path : std::string();
}

// An MP4 film of `size` bytes (its type box, then filler).
std::string filmOf(size_t size)
{
    std::string film("\0\0\0\x18"
                     "ftypmp42",
        12);
    film.resize(size, 'f');
    return film;
}

// Anonymous peers announcing films they never send hold only their share of the
// spool, and one whose address names an envelope that does not hold holds none:
// a signed-in user's film is taken all the same.
TEST_F(ServiceFloodTest, AnonymousUploadsHoldingTheSpoolNeverRefuseASignedInFilm)
{
    constexpr size_t kMiB = 1024 * 1024;
    stopService();
    service::ServiceLimits limits;
    limits.spooledBodyBytes = 12 * kMiB;
    limits.spooledBytes = 40 * kMiB;
    limits.spooledBytesPerPeer = 12 * kMiB;
    limits.anonymousSpooledBytes = 20 * kMiB;
    limits.progressSeconds = 600; // the holders send nothing more while the test runs
    limits.progressBytes = 0;
    startService(3600, limits);
    const std::string event = std::to_string(count("SELECT MIN(id) FROM act_events"));
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    const std::string partHead = "--b0undary\r\nContent-Disposition: form-data; name=\"work_file\"; "
                                 "filename=\"film.mov\"\r\nContent-Type: video/quicktime\r\n\r\n";
    const std::string tail = "\r\n--b0undary--\r\n";
    std::vector<std::unique_ptr<Socket>> holders;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        holders.push_back(connectFrom(from, "terminal"));
        ASSERT_TRUE(put(*holders.back(), uploadHead("/rariro/terminal/terminal.do", 9 * kMiB) + partHead));
    }
    ASSERT_TRUE(MainLoopWait::until([&] { return service_->http().counters().refusedBodies == 2; }))
        << "anonymous uploads hold " << service_->http().anonymousSpooledBytes() << " bytes of the spool";
    EXPECT_EQ(service_->http().anonymousSpooledBytes(), 18 * kMiB);

    const std::string forged = rawExchange(service_->port("terminal"),
        uploadHead("/rariro/terminal/terminal.do?commandtype=postwork&origin=x&extend=forged", 9 * kMiB)
            + partHead,
        "127.0.0.6");
    EXPECT_NE(bodyOf(forged).find("非法请求"), std::string::npos) << forged.substr(0, 300);
    EXPECT_EQ(service_->http().spooledBytes(), 18 * kMiB) << "a forged envelope took some of the spool";

    const std::string path = workPath(token, event);
    ASSERT_FALSE(path.empty());
    const std::string film = filmOf(9 * kMiB);
    const std::string answer = rawExchange(service_->port("terminal"),
        uploadHead(path, partHead.size() + film.size() + tail.size()) + partHead + film + tail);
    EXPECT_EQ(platform::jsonText(Json::parse(bodyOf(answer), nullptr, false), "desc"), "上传成功")
        << answer.substr(0, 300);
}

// A large upload's text fields are read only once its envelope has been
// admitted: six fields of 8 MiB with none are refused having cost the
// service's memory nothing of them.
TEST_F(ServiceFloodTest, AnAnonymousSpooledBodyIsRefusedBeforeItsFieldsAreRead)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/spooled-service";
    ServiceProgram program(folder);
    ASSERT_TRUE(program.running());
    ASSERT_FALSE(signIn("teacher01").empty());
    const long before = program.peakKiB();
    std::string body;
    for (int i = 0; i < 6; ++i)
        body += "--b0undary\r\nContent-Disposition: form-data; name=\"field" + std::to_string(i)
            + "\"\r\n\r\n" + std::string(8 * 1024 * 1024 - 64, 't') + "\r\n";
    body += "--b0undary--\r\n";
    const std::string answer = rawExchange(
        program.terminalPort(), uploadHead("/rariro/terminal/terminal.do", body.size()) + body, "127.0.0.2");
    EXPECT_NE(bodyOf(answer).find("非法请求"), std::string::npos) << answer.substr(0, 300);
    body.clear();
    const long after = program.peakKiB();
    expectPeakGrowthBelow(before, after, 16 * 1024);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// The text fields of a large upload are read from disk into memory only within
// the bodies' budget, the signed-in user's share of it, as a body's bytes are as
// they arrive: an upload whose envelope holds but whose fields do not fit is
// refused before they are read, and a film with the fields a client sends is taken.
TEST_F(ServiceFloodTest, ASpooledUploadsTextFieldsAreHeldInTheBodiesBudget)
{
    constexpr size_t kMiB = 1024 * 1024;
    stopService();
    service::ServiceLimits limits;
    limits.bufferedBodyBytesPerUser = 1 * kMiB;
    startService(3600, limits);
    const std::string event = std::to_string(count("SELECT MIN(id) FROM act_events"));
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    const std::string path = workPath(token, event);
    ASSERT_FALSE(path.empty());
    const std::string film = filmOf(9 * kMiB);
    auto upload = [&](const std::string& remark) {
        const std::string body = "--b0undary\r\nContent-Disposition: form-data; name=\"remark\"\r\n\r\n"
            + remark
            + "\r\n--b0undary\r\nContent-Disposition: form-data; name=\"work_file\"; "
              "filename=\"film.mov\"\r\n"
              "Content-Type: video/quicktime\r\n\r\n"
            + film + "\r\n--b0undary--\r\n";
        return rawExchange(service_->port("terminal"), uploadHead(path, body.size()) + body);
    };
    const long refusedBefore = service_->http().counters().refusedBodies;
    const std::string large = upload(std::string(2 * kMiB, 'r'));
    EXPECT_EQ(statusOf(large), 503) << large.substr(0, 300);
    EXPECT_EQ(service_->http().counters().refusedBodies, refusedBefore + 1);

    const std::string small = upload("第一次上传");
    EXPECT_EQ(platform::jsonText(Json::parse(bodyOf(small), nullptr, false), "desc"), "上传成功")
        << small.substr(0, 300);
    EXPECT_TRUE(MainLoopWait::until([&] { return service_->http().bufferedBodyBytes() == 0; }))
        << service_->http().bufferedBodyBytes() << " bytes of bodies still held";
}

#if HS_SIZE_BOUND_CASES
TEST_F(ServiceFloodTest, SignInsWithLongNamesFromTenAddressesLeaveTheServicesMemoryBounded)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/names-service";
    ServiceProgram program(folder);
    ASSERT_TRUE(program.running());
    ASSERT_FALSE(signIn("teacher01").empty());
    const long before = program.peakKiB();
    for (int round = 0; round < 3; ++round)
        for (int peer = 2; peer < 12; ++peer) {
            // A name of its own each time: thirty names kept would be 60 MiB.
            const std::string name = std::to_string(round * 100 + peer) + std::string(2 * 1024 * 1024, 'n');
            auto fields = *ServiceEnvelope::terminalFields("login2",
                {{"username", name}, {"password", QLNEncrypt::QLNmd5("1")}, {"classid", "0"}, {"phone_model", "x"},
                    {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
                "");
            const std::string answer = formPost(program.terminalPort(), "/rariro/terminal/terminal.do", fields,
                "127.0.0." + std::to_string(peer));
            EXPECT_NE(bodyOf(answer).find("\"result\":0"), std::string::npos) << bodyOf(answer).substr(0, 200);
        }
    const long after = program.peakKiB();
    // Each request holds a few copies of its name while it runs (and the allocator
    // keeps some of the freed memory of each thread); kept names would add 60 MiB.
    expectPeakGrowthBelow(before, after, 40 * 1024);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
#endif

// A test program that aborts leaves no service behind: an orphan would hold
// CTest's output open until its time-out. The program that aborts is this one
// run again for the death test (a fresh process, as GoogleTest starts it in its
// thread-safe style): it starts the service, writes its pid to a file named
// after the process that started it, ours, and aborts.
TEST(ServiceProgramTest, EndsWithTheTestProgramHoweverItEnds)
{
    const auto pidFileOf = [](pid_t tester) {
        return (std::filesystem::temp_directory_path() / ("hs-abandoned-service-" + std::to_string(tester)))
            .string();
    };
    const std::string pidFile = pidFileOf(getpid());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string file = pidFileOf(getppid());
            ServiceProgram program(file + "-data");
            std::ofstream(file) << program.pid() << "\n";
            std::abort();
        },
        testing::KilledBySignal(SIGABRT), "");
    long service = 0;
    std::ifstream(pidFile) >> service;
    std::error_code ignored;
    std::filesystem::remove(pidFile, ignored);
    ASSERT_GT(service, 0);
    // Gone, or a zombie not yet reaped by whoever inherited it.
    const auto gone = [&] {
        std::ifstream stat("/proc/" + std::to_string(service) + "/stat");
        std::string pid, name, state;
        return !(stat >> pid >> name >> state) || state == "Z";
    };
    const bool ended = MainLoopWait::until(gone);
    if (!ended)
        kill(static_cast<pid_t>(service), SIGKILL);
    EXPECT_TRUE(ended) << "the service outlived the test program";
    std::filesystem::remove_all(pidFile + "-data", ignored);
}

} // namespace
