// The service as its own program against what one user, or anonymous peers, can
// hold of it: a chat backlog of megabytes delivered as its socket drains and,
// after a cut, at the next sign-in; one user's sockets and one user's slow
// films each leave another user served;
// and a list of one value of megabytes refused with the service's memory bounded.
#include "ServiceProgramFixture.h"

#include "core/ServiceEnvelope.h"
#include "platform/foundation/AppPaths.h"
#include "platform/net/URLEncoding.h"
#include "support/MainLoopWait.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <vector>

using namespace hs;
using platform::Json;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

class ServiceUserPlacesTest : public ServiceProgramFixture {
protected:
    // A terminal command with its envelope, as one raw exchange from `from` on a new connection.
    std::string terminalFrom(
        const std::string& from, const std::string& command, const platform::FormFields& fields, const std::string& token)
    {
        return bodyOf(formPost(program_->terminalPort(), "/rariro/terminal/terminal.do",
            *ServiceEnvelope::terminalFields(command, fields, token), from));
    }
    bool readAnswered(const std::string& from, const std::string& token)
    {
        return platform::jsonInt(Json::parse(terminalFrom(from, "getnoticenum", {{"v", "1.0"}}, token), nullptr, false),
                   "result")
            == 1;
    }
};

// The index a backlog message carries at its head ("000123…"), -1 for another frame.
long messageIndex(const Json& frame)
{
    const std::string content = platform::jsonText(frame, "content");
    if (platform::jsonText(frame, "type") != "message" || content.size() < 6
        || content.find_first_not_of("0123456789") < 6)
        return -1; // the seed's own messages
    return std::atol(content.substr(0, 6).c_str());
}

// A backlog of over 8 MB to one parent, read slowly, arrives whole and in order;
// a reader cut midway loses only what was on its way, and the parent's next
// sign-in receives the rest, the service alive throughout.
TEST_F(ServiceUserPlacesTest, ABacklogOfMegabytesArrivesWholeAsTheSocketDrainsAndAfterACut)
{
    ServiceProgram& program = startProgram("backlog-service", {"--writes-per-second", "0"});
    ASSERT_TRUE(program.running());
    const std::string teacher = chatSignIn("2001", signIn("teacher01"));
    ASSERT_FALSE(teacher.empty());
    // 1,040 messages of 2,000 characters of four bytes each: 8.4 MB of frames.
    constexpr long kMessages = 1040;
    std::string filler;
    for (int i = 0; i < 1994; ++i)
        filler += "\xF0\x9F\x98\x80";
    auto sender = chatSocket("127.0.0.2", teacher);
    ASSERT_TRUE(sender);
    for (long i = 0; i < kMessages; ++i) {
        char index[8];
        std::snprintf(index, sizeof index, "%06ld", i);
        sender->write(asio::buffer(Json{{"action", "send"}, {"content", index + filler}, {"usertype", ""},
            {"msg_type", ""}, {"name", ""}, {"content_type", "txt"},
            {"to", {{"type", "person"}, {"id", "3001"}, {"name", ""}}}}
                                       .dump()));
    }

    // The first reader takes a few pages slowly, a little kernel buffer between, then cuts.
    const std::string parentSession = signIn("parent01");
    long first = 0, seenByFirst = 0;
    {
        auto reader = chatSocket("127.0.0.3", chatSignIn("3001", parentSession), 64 * 1024);
        ASSERT_TRUE(reader);
        while (seenByFirst < 300) {
            const Json frame = readFrame(*reader);
            ASSERT_FALSE(frame.is_null()) << "the socket ended after " << seenByFirst << " messages";
            const long index = messageIndex(frame);
            if (index < 0)
                continue;
            ASSERT_EQ(index, first + seenByFirst) << "out of order";
            ++seenByFirst;
            if (seenByFirst % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a slow phone
        }
        cut(*reader);
    }
    ASSERT_TRUE(program.alive()) << "the service ended while delivering the backlog";

    // The next sign-in receives the rest in order: from where the cut reader was,
    // or a little before (a page that had not left whole comes again), and no
    // more is missing than the two sockets' buffers held at the cut.
    auto second = chatSocket("127.0.0.4", chatSignIn("3001", parentSession), 64 * 1024);
    ASSERT_TRUE(second) << "no second sign-in";
    long start = -1, last = -1;
    while (last < kMessages - 1) {
        const Json frame = readFrame(*second);
        ASSERT_FALSE(frame.is_null()) << "the socket ended at message " << last;
        const long index = messageIndex(frame);
        if (index < 0)
            continue;
        if (start < 0)
            start = last = index;
        else
            ASSERT_EQ(index, ++last) << "out of order or missing";
    }
    // The kernel's buffers of the two sockets hold a few hundred KiB: 64 messages are 512 KiB.
    EXPECT_LE(start, seenByFirst + 64) << "messages after the cut reader's were lost";
    EXPECT_TRUE(program.alive());
}

// One parent's chat token on every connection place, from four addresses: the
// parent keeps its cap of sockets, and another user signs in, reads and chats.
TEST_F(ServiceUserPlacesTest, AUserHoldingItsCapOfSocketsLeavesOthersSignedInAndServed)
{
    ServiceProgram& program = startProgram(
        "sockets-service", {"--limit", "connections=40", "--limit", "connectionsPerPeer=12", "--limit",
                               "signedInConnections=10", "--limit", "webSocketsPerUser=4"});
    ASSERT_TRUE(program.running());
    const std::string token = chatSignIn("3001", signIn("parent01"));
    ASSERT_FALSE(token.empty());
    std::vector<std::unique_ptr<Chat>> held;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        for (int i = 0; i < 10; ++i)
            if (auto socket = chatSocket(from, token))
                held.push_back(std::move(socket));
    EXPECT_GE(held.size(), 4u) << "the parent's own sockets were refused";

    const std::string session = signIn("parent02");
    ASSERT_FALSE(session.empty()) << "another user could not sign in";
    EXPECT_TRUE(readAnswered("127.0.0.6", session));
    auto other = chatSocket("127.0.0.6", chatSignIn("3002", session));
    EXPECT_TRUE(other) << "another user's chat login was refused";
    // The parent's newest socket is still its own and logged in.
    auto newest = chatSocket("127.0.0.7", token);
    EXPECT_TRUE(newest);
}

// A parent's films of 101 MiB announced from five addresses and sent slowly hold
// only the parent's share of the spool: a teacher's film is taken meanwhile.
TEST_F(ServiceUserPlacesTest, OneUsersSlowFilmsLeaveRoomForAnothersFilm)
{
    constexpr size_t kMiB = 1024 * 1024;
    ServiceProgram& program = startProgram("films-service");
    ASSERT_TRUE(program.running());
    const std::string event = std::to_string(count("SELECT MIN(id) FROM act_events"));
    auto workPath = [&](const std::string& token) {
        const auto path = ServiceEnvelope::multipartPath(
            "postwork", {{"event_id", event}, {"work_name", "运动会"}, {"work_type", "1"}}, token);
        return path ? "/rariro/terminal/" + *path : std::string();
    };
    const std::string parent = signIn("parent02"), teacher = signIn("teacher01");
    ASSERT_FALSE(parent.empty());
    ASSERT_FALSE(teacher.empty());
    const std::string partHead = "--b0undary\r\nContent-Disposition: form-data; name=\"work_file\"; "
                                 "filename=\"film.mov\"\r\nContent-Type: video/quicktime\r\n\r\n";
    const std::string tail = "\r\n--b0undary--\r\n";
    std::vector<std::unique_ptr<tcp::socket>> holders;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"}) {
        holders.push_back(connectFrom(from, program.terminalPort()));
        asio::write(*holders.back(), asio::buffer(uploadHead(workPath(parent), 101 * kMiB) + partHead));
    }
    // Each announced film either holds the spool (a file of it) or has been answered.
    auto answered = [&] {
        size_t n = 0;
        for (auto& holder : holders) {
            char byte = 0;
            n += ::recv(holder->native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        }
        return n;
    };
    auto spooled = [&] {
        size_t n = 0;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(programFolder_ + "/spool", error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            ++n;
        return n;
    };
    ASSERT_TRUE(MainLoopWait::until([&] { return answered() + spooled() == holders.size(); }));
    EXPECT_EQ(spooled(), 1u) << "one parent holds more than its share of the spool";

    std::string film("\0\0\0\x18"
                     "ftypmp42",
        12);
    film.resize(9 * kMiB, 'f');
    const std::string answer = rawExchange(program.terminalPort(),
        uploadHead(workPath(teacher), partHead.size() + film.size() + tail.size()) + partHead + film + tail,
        "127.0.0.7");
    EXPECT_EQ(platform::jsonText(Json::parse(bodyOf(answer), nullptr, false), "desc"), "上传成功")
        << answer.substr(0, 300);
}

// A batch's list of one value of 8 MB (a number, a string) is refused before it
// is parsed, the service's peak growing by less than 40 MiB.
TEST_F(ServiceUserPlacesTest, AListOfOneValueOfMegabytesIsRefusedWithTheServicesMemoryBounded)
{
    ServiceProgram& program = startProgram("value-service");
    ASSERT_TRUE(program.running());
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    const long before = program.peakKiB();
    ASSERT_GT(before, 0);
    for (const std::string& list : {"[" + std::string(8'000'000, '8') + "]",
             "[\"" + std::string(8'000'000, 's') + "\"]"}) {
        const std::string body = platform::URLEncoding::formBody(*ServiceEnvelope::terminalFields(
                                     "sendmsgbatch", {{"msgtype", "4"}, {"sendid", "2001"}}, token))
            + "&msglist=" + list;
        const std::string answer = rawExchange(program.terminalPort(),
            "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(platform::jsonInt(Json::parse(bodyOf(answer), nullptr, false), "result"), 0)
            << answer.substr(0, 300);
    }
    expectPeakGrowthBelow(before, program.peakKiB(), 40 * 1024);
    EXPECT_TRUE(program.alive());
}

// A text given at the start (--long-waiting-message COUNT:PIECE) waits at the chat
// hub for the teacher from 陈家长, after the seed's own, as the walks use it.
TEST_F(ServiceUserPlacesTest, ALongWaitingMessageGivenAtTheStartReachesTheTeachersNextLogin)
{
    ServiceProgram& program = startProgram("long-message-service", {"--long-waiting-message", "3:(#"});
    ASSERT_TRUE(program.running());
    const std::string token = chatSignIn("2001", signIn("teacher01"));
    ASSERT_FALSE(token.empty());
    auto chat = chatSocket("127.0.0.2", token);
    ASSERT_TRUE(chat);
    Json found;
    for (int frame = 0; frame < 10 && found.is_null(); ++frame) {
        const Json next = readFrame(*chat);
        if (next.is_null())
            break;
        if (platform::jsonText(next, "content") == "(#(#(#")
            found = next;
    }
    ASSERT_FALSE(found.is_null()) << "the long message never came";
    EXPECT_EQ(platform::jsonText(found["from"], "id"), "3003");
    EXPECT_EQ(platform::jsonText(found, "content_type"), "txt");
}

// With --long-waiting-messages N, N such texts wait, each ended with its number.
TEST_F(ServiceUserPlacesTest, LongWaitingMessagesGivenAtTheStartWaitNumbered)
{
    ServiceProgram& program = startProgram(
        "long-messages-service", {"--long-waiting-message", "3:(#", "--long-waiting-messages", "3"});
    ASSERT_TRUE(program.running());
    const std::string token = chatSignIn("2001", signIn("teacher01"));
    ASSERT_FALSE(token.empty());
    auto chat = chatSocket("127.0.0.2", token);
    ASSERT_TRUE(chat);
    std::vector<std::string> found;
    for (int frame = 0; frame < 12 && found.size() < 3; ++frame) {
        const Json next = readFrame(*chat);
        if (next.is_null())
            break;
        const std::string content = platform::jsonText(next, "content");
        if (content.rfind("(#(#(# ", 0) == 0)
            found.push_back(content);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"(#(#(# 1", "(#(#(# 2", "(#(#(# 3"}));
}

} // namespace
