// The service as its own program at its bounds of places, held by connections
// kept busy (a request's head always coming, never idle): anonymous ones at
// the anonymous share, and several users' at their caps filling the service;
// another user still signs in and reads. A replayed envelope proves nobody, and
// the program refuses options that are not numbers in range.
#include "ConnectionHolders.h"
#include "ServiceProgramFixture.h"

#include "core/QLNEncrypt.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/AppPaths.h"
#include "platform/net/URLEncoding.h"
#include "platform/foundation/FileSystem.h"
#include "server/ServiceHttp.h"
#include "support/BuildPaths.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace hs;
using platform::Json;

namespace {

// Connections that keep a request's head always coming: each turn ends the
// request a holder holds and begins the next in one write, so the service
// never finds one idle; one the service closes is opened again.
const std::string kBusyHeadStart = "GET /files/pictures/none HTTP/1.1\r\n";
const std::string kBusyHeadEnd = "Host: x\r\n\r\n";

class BusyHolders : public ConnectionHolders {
public:
    BusyHolders()
        : ConnectionHolders([](PeerConnection& connection, int) {
            return connection.drain() && connection.put(kBusyHeadEnd + kBusyHeadStart);
        })
    {
    }
    bool add(const std::string& from, int port, Request proof = nullptr)
    {
        return ConnectionHolders::add(from, port, [] { return kBusyHeadStart; }, std::move(proof));
    }
};

constexpr const char* kUserCentreAddress = "/educloud_yl/api/clicentApi/terminal";

class ServiceFairSharesTest : public ServiceProgramFixture {
protected:
    void TearDown() override
    {
        holders_.stop();
        ServiceProgramFixture::TearDown();
    }
    // A signed read of the internet account of `phone` with its user-centre token.
    static std::string accountRead(const std::string& phone, const std::string& token)
    {
        return formRequest(
            kUserCentreAddress, *ServiceEnvelope::userCenterFields("qryUserInfo", {{"phone", phone}}, token, true));
    }
    // The user-centre sign-in of an internet account: its token, "" when refused.
    static std::string accountSignIn(const std::string& phone)
    {
        const Json reply = userCentre("login", {{"account", phone}, {"password", QLNEncrypt::QLNmd5("123456")}}, "");
        return reply.contains("data") ? platform::jsonText(reply.at("data"), "token") : std::string();
    }
    // Another user's work from an address of its own: `rounds` of a sign-in, a
    // read on a new connection and a chat sign-in; what was answered of each.
    struct Answered {
        int signIns = 0, reads = 0, chatSignIns = 0;
    };
    Answered anotherUsersWork(int rounds)
    {
        Answered answered;
        for (int round = 0; round < rounds; ++round) {
            const std::string session = signIn("parent02");
            answered.signIns += !session.empty();
            PeerConnection read("127.0.0.9", program_->terminalPort());
            answered.reads += read.put(signedRead(session))
                && platform::jsonInt(Json::parse(bodyOf(read.answer()), nullptr, false), "result") == 1;
            answered.chatSignIns += !chatSignIn("3002", session).empty();
        }
        return answered;
    }

    BusyHolders holders_;
};

// Three addresses hold the whole anonymous share with busy connections, and
// reopen what is closed: a newcomer of another address takes a place from the
// holder furthest beyond its share, so sign-ins, reads and chat sign-ins are
// all answered.
TEST_F(ServiceFairSharesTest, BusyAnonymousHoldersAtTheirShareLeaveSignInsAnswered)
{
    // 40 places, 10 kept for signed-in users: an anonymous share of 30, 10 an address.
    ServiceProgram& program = startProgram("anonymous-service",
        {"--limit", "connections=40", "--limit", "connectionsPerPeer=10", "--limit", "signedInConnections=10"});
    ASSERT_TRUE(program.running());
    const int files = program.portOf("kNewsBaseURL");
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(holders_.add(from, files)) << from << " holder " << i;
    holders_.start();

    const Answered answered = anotherUsersWork(8);
    EXPECT_EQ(answered.signIns, 8);
    EXPECT_EQ(answered.reads, 8);
    EXPECT_EQ(answered.chatSignIns, 8);
    EXPECT_TRUE(program.alive());
}

// Six users (three service users and three internet accounts) each hold their
// cap of busy connections, proved, from four addresses: every place of the
// service. Another user's sign-ins, reads and chat sign-ins are all answered,
// room made from the users beyond their fair shares.
TEST_F(ServiceFairSharesTest, UsersAtTheirCapsFillingTheServiceLeaveAnotherUserServed)
{
    ServiceProgram& program = startProgram("users-service",
        {"--limit", "connections=48", "--limit", "connectionsPerUser=8", "--limit", "signedInConnections=12"});
    ASSERT_TRUE(program.running());
    const int terminal = program.terminalPort();
    const int userCentre = program.portOf("kUserCenterBaseURL");
    std::vector<std::pair<int, std::function<std::string()>>> users;
    for (const char* login : {"teacher01", "parent01", "parent03"}) {
        const std::string token = signIn(login);
        ASSERT_FALSE(token.empty()) << login;
        users.emplace_back(terminal, [token] { return signedRead(token); });
    }
    for (const char* phone : {"13900000001", "13900000011", "13900000013"}) {
        const std::string token = accountSignIn(phone);
        ASSERT_FALSE(token.empty()) << phone;
        users.emplace_back(userCentre, [phone = std::string(phone), token] { return accountRead(phone, token); });
    }
    const char* addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    int opened = 0;
    for (const auto& [port, proof] : users)
        for (int i = 0; i < 8; ++i, ++opened)
            ASSERT_TRUE(holders_.add(addresses[opened % 4], port, proof)) << "holder " << opened;
    holders_.start();

    const Answered answered = anotherUsersWork(8);
    EXPECT_EQ(answered.signIns, 8);
    EXPECT_EQ(answered.reads, 8);
    EXPECT_EQ(answered.chatSignIns, 8);
    EXPECT_TRUE(program.alive());
}

// A user at its cap of two connections: a copy of one of its requests, sent
// again on a new connection, is refused as a replay and proves nobody, so the
// user's oldest connection is not closed for it.
TEST_F(ServiceFairSharesTest, AReplayedEnvelopeProvesNobody)
{
    ServiceProgram& program = startProgram("replay-service", {"--limit", "connectionsPerUser=2"});
    ASSERT_TRUE(program.running());
    const std::string token = signIn("parent01");
    ASSERT_FALSE(token.empty());
    const auto answeredOn = [](PeerConnection& connection, const std::string& request) {
        return connection.put(request)
            && platform::jsonInt(Json::parse(bodyOf(connection.answer()), nullptr, false), "result") == 1;
    };
    PeerConnection oldest("127.0.0.2", program.terminalPort());
    ASSERT_TRUE(answeredOn(oldest, signedRead(token)));
    PeerConnection newest("127.0.0.3", program.terminalPort());
    const std::string copied = signedRead(token);
    ASSERT_TRUE(answeredOn(newest, copied));

    PeerConnection replay("127.0.0.4", program.terminalPort());
    ASSERT_TRUE(replay.put(copied));
    const Json refused = Json::parse(bodyOf(replay.answer()), nullptr, false);
    EXPECT_EQ(platform::jsonInt(refused, "result"), 0) << refused.dump();
    EXPECT_TRUE(answeredOn(oldest, signedRead(token))) << "the replay closed the user's oldest connection";
    // A request that passes every check does prove the user: its oldest makes room.
    PeerConnection third("127.0.0.5", program.terminalPort());
    EXPECT_TRUE(answeredOn(third, signedRead(token)));
    EXPECT_FALSE(answeredOn(oldest, signedRead(token))) << "a proved third connection left the cap passed";
}

// A user's connections at its cap, on a front of the test's own whose site
// can hold a request between its head and its answer (while `admit` looks at
// it) and answers GET /file with a file of 12 MiB; every request of
// user=<name> proves that user.
class UserCapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = platform::AppPaths::makeTemporaryHome();
        file_ = home_ + "/file.bin";
        ASSERT_TRUE(platform::FileSystem::writeAtomically(file_, std::string(kFile, 'f'), 0644));
    }
    void TearDown() override
    {
        letGo();
        if (http_)
            http_->stop();
    }
    void start(size_t cap)
    {
        service::ServiceLimits limits;
        limits.connectionsPerUser = cap;
        // An answer the test does not read for a while is not a stopped one here.
        limits.progressSeconds = 600;
        auto site = std::make_shared<service::Site>();
        site->name = "user-cap";
        site->firstFields = {"user", "hold"};
        site->signedInUser = [](const service::ServiceRequest& request) { return request.field("user"); };
        site->admit = [this](const service::ServiceRequest& request) -> std::optional<service::ServiceReply> {
            if (!request.field("hold").empty()) {
                std::unique_lock lock(mutex_);
                held_ = true;
                changed_.notify_all();
                // Bounded: a test that never lets go ends its wait here.
                changed_.wait_for(lock, std::chrono::minutes(2), [this] { return let_; });
            }
            return std::nullopt;
        };
        site->handle = [this](const service::ServiceRequest& request) {
            request.prove(request.field("user"));
            if (request.path == "/file") {
                service::ServiceReply reply;
                reply.contentType = "video/mp4";
                reply.file = file_;
                reply.fileLength = kFile;
                return reply;
            }
            return service::ServiceReply::bytes("{\"result\":1}", "application/json");
        };
        // Three threads: one may be held while the others serve.
        http_ = std::make_unique<service::ServiceHttp>(3, limits);
        std::string error;
        port_ = http_->listen(site, 0, error);
        ASSERT_GT(port_, 0) << error;
        http_->start();
    }
    static std::string request(const std::string& path, const std::string& fields)
    {
        return "GET " + path + "?" + fields + " HTTP/1.1\r\nHost: x\r\n\r\n";
    }
    static bool answered(PeerConnection& connection, const std::string& fields = "user=u")
    {
        return connection.put(request("/read", fields))
            && platform::jsonInt(Json::parse(ServiceFixture::bodyOf(connection.answer()), nullptr, false), "result") == 1;
    }
    // Waits until a request is held in `admit`.
    bool held()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(2), [this] { return held_; });
    }
    void letGo()
    {
        std::lock_guard lock(mutex_);
        let_ = true;
        changed_.notify_all();
    }

    static constexpr size_t kFile = 12 * 1024 * 1024;
    std::string home_, file_;
    std::unique_ptr<service::ServiceHttp> http_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, let_ = false;
};

// A request whose head has come is held while the user proves a connection
// beyond its cap of one: its connection gives its place up then, and the
// request is refused, never served, however long its close takes to come.
TEST_F(UserCapTest, AConnectionThatGaveItsPlaceUpServesNoRequestAfter)
{
    start(1);
    PeerConnection oldest("127.0.0.2", port_);
    ASSERT_TRUE(answered(oldest));
    ASSERT_TRUE(oldest.put(request("/read", "user=u&hold=1")));
    ASSERT_TRUE(held());
    PeerConnection newest("127.0.0.3", port_);
    ASSERT_TRUE(answered(newest));
    EXPECT_EQ(http_->counters().userConnectionsClosed, 1);
    letGo();
    const Json reply = Json::parse(ServiceFixture::bodyOf(oldest.answer()), nullptr, false);
    EXPECT_NE(platform::jsonInt(reply, "result"), 1) << "a connection served a request after it gave its place up";
    EXPECT_TRUE(answered(newest));
}

// The user's oldest connection, its answer still going out, is the one that
// makes room for a connection beyond the cap: closing it loses nothing (the
// answer still arrives whole), as closing an idle one does, so the user's
// newest (idle) stays. The client has read an answer before its writer on
// the service's side learns it is done: load only lengthens that instant.
TEST_F(UserCapTest, TheOldestConnectionWhoseAnswerIsGoingOutMakesRoomAndItsAnswerArrivesWhole)
{
    start(2);
    PeerConnection oldest("127.0.0.2", port_);
    const int small = 16 * 1024;
    setsockopt(oldest.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ASSERT_TRUE(answered(oldest));
    PeerConnection newest("127.0.0.3", port_);
    ASSERT_TRUE(answered(newest));
    // Far more than the kernel takes in for a reader that reads nothing yet.
    ASSERT_TRUE(oldest.put(request("/file", "user=u")));
    char first[1];
    ASSERT_EQ(::recv(oldest.fd(), first, 1, 0), 1);

    PeerConnection third("127.0.0.4", port_);
    EXPECT_TRUE(answered(third));
    EXPECT_TRUE(answered(newest)) << "the user's idle newest was closed, not its oldest";
    // The oldest's answer arrives whole, and the connection ends after it.
    std::string got(first, 1);
    std::vector<char> piece(256 * 1024);
    ssize_t n = 0;
    while ((n = ::recv(oldest.fd(), piece.data(), piece.size(), 0)) > 0)
        got.append(piece.data(), size_t(n));
    EXPECT_EQ(n, 0) << "the oldest connection did not end after its answer";
    const size_t bodyAt = got.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_EQ(got.size() - bodyAt - 4, kFile);
}

// The program's exit status with `options`, -1 when it is still running after
// a generous wait (then it is stopped).
int exitStatusWith(const std::string& folder, const std::vector<std::string>& options)
{
    std::vector<std::string> words{testsupport::serviceProgram(), "--data", folder, "--quiet"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> arguments;
    for (auto& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned
        = posix_spawn(&pid, testsupport::serviceProgram(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -2;
    int status = 0;
    for (int wait = 0; wait < 600; ++wait) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return -1;
}

TEST_F(ServiceFairSharesTest, OptionsThatAreNotNumbersInRangeAreRefused)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/options-service";
    const std::vector<std::vector<std::string>> refused{
        {"--token-lifetime", "nan"},
        {"--token-lifetime", "inf"},
        {"--token-lifetime", "abc"},
        {"--token-lifetime", "0"},
        {"--token-lifetime", "-60"},
        {"--token-lifetime", "60s"},
        {"--token-lifetime", "1e300"},
        {"--writes-per-second", "nan"},
        {"--writes-per-second", "inf"},
        {"--writes-per-second", "abc"},
        {"--writes-per-second", "-1"},
        {"--writes-per-second", ""},
        // Plain decimal numbers only: no blanks, signs, hexadecimal or exponents, and "-0" is no 0.
        {"--token-lifetime", " 5"},
        {"--token-lifetime", "5 "},
        {"--token-lifetime", "+5"},
        {"--token-lifetime", "0x10"},
        {"--token-lifetime", "1e3"},
        {"--token-lifetime", ".5e1"},
        {"--writes-per-second", "-0"},
        {"--writes-per-second", "-0.0"},
        {"--writes-per-second", " 5"},
        {"--writes-per-second", "+5"},
        {"--writes-per-second", "0x10"},
        {"--writes-per-second", "1e3"},
        {"--writes-per-second", "5."},
        {"--writes-per-second", ".5"},
        {"--writes-per-second", "1.2.3"},
        {"--port", "chat= 5"},
        {"--port", "chat=+5"},
        {"--port", "chat=0x10"},
        {"--long-waiting-message", " 2:x"},
        {"--long-waiting-message", "0x2:x"},
        {"--long-waiting-messages", " 2"},
        {"--long-waiting-messages", "0x2"},
        {"--limit", "connections=abc"},
        {"--limit", "connections=0"},
        {"--limit", "connections=-1"},
        {"--limit", "connections=+5"},
        {"--limit", "connections= 5"},
        {"--limit", "sockets=5"},
        {"--base-port", "-0"},
        {"--base-port", "+20000"},
        {"--long-waiting-message", "-1:x"},
        {"--long-waiting-messages", "0"},
        {"--long-waiting-messages", "101"},
        {"--long-waiting-messages", "+2"},
    };
    for (const auto& options : refused)
        EXPECT_EQ(exitStatusWith(folder, options), 2) << options[0] << " " << options[1];
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    // Numbers in range start the service.
    ServiceProgram& program
        = startProgram("options-service", {"--token-lifetime", "90.5", "--writes-per-second", "2.5"});
    EXPECT_TRUE(program.running());
}

} // namespace
