// The chat hub's delivery, on the service as its own program, to phones whose
// connections drop: a backlog read over many cut connections, and two devices
// of one user reading at once. Every message carries its number, so that what a
// device got twice (a repeat) and what it never got (lost) can be counted.
#include "ServiceProgramFixture.h"

#include "core/SqliteDatabase.h"
#include "server/ServiceHttp.h"
#include "support/MainLoopWait.h"

#include <boost/asio/write.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <sys/socket.h>
#include <thread>

using namespace hs;
using platform::Json;

namespace {

// What a phone keeps of the network's bytes before it reads them.
constexpr int kPhoneReceiveBuffer = 16 * 1024;
// The text of the message sent last, after the numbered ones: once it arrives,
// all that was to come before it has come.
constexpr const char* kLastText = "end-of-backlog";

class ChatDeliveryTest : public ServiceProgramFixture {
protected:
    // The numbered messages 0 … count-1 from the teacher's socket `sender` to the first parent.
    static void sendNumbered(Chat& sender, long count)
    {
        const std::string filler(300, 'x'); // a frame of about 450 bytes
        for (long i = 0; i < count; ++i) {
            char number[24]; // room for any long, as the compiler asks
            std::snprintf(number, sizeof number, "%06ld", i);
            say(sender, number + filler);
        }
    }
    static void say(Chat& sender, const std::string& text)
    {
        sender.write(boost::asio::buffer(Json{{"action", "send"}, {"content", text}, {"usertype", ""},
            {"msg_type", ""}, {"name", ""}, {"content_type", "txt"},
            {"to", {{"type", "person"}, {"id", "3001"}, {"name", ""}}}}
                                             .dump()));
    }

    // What one device of the parent received: how often each numbered message came.
    struct Device {
        std::string token;
        std::map<long, int> received;
        int cuts = 0;
        bool sawLast = false;
        std::string failure; // why reading stopped early, "" when it did not
        std::chrono::steady_clock::time_point firstAt; // when the first numbered message came

        long repeats() const
        {
            long count = 0;
            for (const auto& [number, times] : received)
                count += times - 1;
            return count;
        }
        long lost(long sent) const { return sent - static_cast<long>(received.size()); }
    };

    // Reads the device's messages on sockets from `from`: the i-th socket is cut
    // after `readsBeforeCut[i]` numbered messages, the last one reads up to the
    // message sent last.
    void readCutting(Device& device, const std::string& from, const std::vector<int>& readsBeforeCut)
    {
        for (size_t socketIndex = 0; socketIndex <= readsBeforeCut.size() && !device.sawLast; ++socketIndex) {
            auto ws = chatSocket(from, device.token, kPhoneReceiveBuffer);
            if (!ws) {
                device.failure = "no login on socket " + std::to_string(socketIndex) + ": " + chatRefusal_;
                return;
            }
            const bool lastSocket = socketIndex == readsBeforeCut.size();
            for (int read = 0; lastSocket || read < readsBeforeCut[socketIndex];) {
                const Json frame = readFrame(*ws);
                if (frame.is_null()) {
                    device.failure = "socket " + std::to_string(socketIndex) + " ended";
                    return;
                }
                const std::string content = platform::jsonText(frame, "content");
                if (content == kLastText) {
                    device.sawLast = true;
                    break;
                }
                if (platform::jsonText(frame, "type") != "message" || content.size() < 6
                    || content.find_first_not_of("0123456789") < 6)
                    continue; // the seed's own messages
                if (device.received.empty())
                    device.firstAt = std::chrono::steady_clock::now();
                ++device.received[std::atol(content.substr(0, 6).c_str())];
                ++read;
            }
            if (!lastSocket && !device.sawLast) {
                cut(*ws);
                ++device.cuts;
            }
        }
    }

    // The most messages `cuts` cut connections can repeat: what the phone read
    // after the last Pong that reached the service, at most the frames the
    // service lets go unanswered at once. (None is lost: a message counts as
    // read only once the Pong of a Ping written after it came back.)
    static long repeatBound(int cuts)
    {
        return cuts * static_cast<long>(service::ServiceLimits().webSocketUnacknowledgedFrames);
    }
};

// 6,000 waiting messages read over 47 connections cut at different points of a
// page: nothing is lost, and what comes again is what the phone read but had
// not answered for at the cuts.
TEST_F(ChatDeliveryTest, ABacklogReadOverCutConnectionsLosesNothingAndRepeatsOnlyWhatWasUnanswered)
{
    ServiceProgram& program = startProgram("backlog-cuts", {"--writes-per-second", "0"});
    ASSERT_TRUE(program.running());
    const std::string parentSession = signIn("parent01");
    Device phone;
    phone.token = chatSignIn("3001", parentSession);
    ASSERT_FALSE(phone.token.empty());
    auto sender = chatSocket("127.0.0.2", chatSignIn("2001", signIn("teacher01")));
    ASSERT_TRUE(sender);
    constexpr long kMessages = 6000;
    sendNumbered(*sender, kMessages);
    say(*sender, kLastText);

    // Cut after 40 to 189 messages (5,380 in all): anywhere within a page of 200, 47 times.
    std::vector<int> readsBeforeCut;
    for (int i = 0; i < 47; ++i)
        readsBeforeCut.push_back(40 + (i * 67) % 150);
    readCutting(phone, "127.0.0.3", readsBeforeCut);
    ASSERT_EQ(phone.failure, "");
    ASSERT_TRUE(phone.sawLast);
    EXPECT_EQ(phone.cuts, 47);

    std::printf("%d cuts reading %ld messages: %ld repeated, %ld lost\n", phone.cuts, kMessages,
        phone.repeats(), phone.lost(kMessages));
    RecordProperty("repeats", std::to_string(phone.repeats()));
    RecordProperty("lost", std::to_string(phone.lost(kMessages)));
    EXPECT_LE(phone.repeats(), repeatBound(phone.cuts));
    EXPECT_EQ(phone.lost(kMessages), 0);
    EXPECT_TRUE(program.alive());
}

// A phone whose network vanished without a reset leaves its socket open and
// silent in the middle of a page; its new socket (the same device) reads the
// whole backlog at once, the silent one closed: nothing lost, nothing twice
// (the silent socket read nothing).
TEST_F(ChatDeliveryTest, ANewSocketReadsAtOnceWhatItsDevicesSilentSocketHeld)
{
    ServiceProgram& program = startProgram("silent-socket", {"--writes-per-second", "0"});
    ASSERT_TRUE(program.running());
    Device phone;
    phone.token = chatSignIn("3001", signIn("parent01"));
    ASSERT_FALSE(phone.token.empty());
    auto sender = chatSocket("127.0.0.2", chatSignIn("2001", signIn("teacher01")));
    ASSERT_TRUE(sender);
    constexpr long kMessages = 400;
    sendNumbered(*sender, kMessages);
    say(*sender, kLastText);

    auto silent = chatSocket("127.0.0.3", phone.token, kPhoneReceiveBuffer);
    ASSERT_TRUE(silent) << chatRefusal_;
    const auto reconnected = std::chrono::steady_clock::now();
    readCutting(phone, "127.0.0.4", {});
    ASSERT_EQ(phone.failure, "");
    ASSERT_TRUE(phone.sawLast);
    const auto firstAfter
        = std::chrono::duration_cast<std::chrono::milliseconds>(phone.firstAt - reconnected).count();
    std::printf("the new socket's first message came %lld ms after it opened\n", static_cast<long long>(firstAfter));
    RecordProperty("first message ms", std::to_string(firstAfter));
    EXPECT_EQ(phone.lost(kMessages), 0);
    EXPECT_EQ(phone.repeats(), 0);
    // The silent socket was closed: what it holds unread ends with the socket's end.
    while (!readFrame(*silent).is_null()) { }
    EXPECT_TRUE(program.alive());
}

// Two devices of the parent read while the teacher sends: each gets every
// message, once reading straight through, and over cut connections getting
// again at most what it had not answered for at its cuts.
TEST_F(ChatDeliveryTest, TwoDevicesOfOneUserEachGetEveryMessageOnce)
{
    struct Case {
        const char* name;
        int cuts;
    };
    for (const Case& c : {Case{"straight through", 0}, Case{"cut eight times", 8}}) {
        SCOPED_TRACE(c.name);
        ServiceProgram& program = startProgram(std::string("two-devices-") + std::to_string(c.cuts),
            {"--writes-per-second", "0"});
        ASSERT_TRUE(program.running());
        const std::string parentSession = signIn("parent01");
        Device first, second;
        first.token = chatSignIn("3001", parentSession);
        second.token = chatSignIn("3001", parentSession);
        ASSERT_FALSE(first.token.empty());
        ASSERT_FALSE(second.token.empty());
        auto sender = chatSocket("127.0.0.2", chatSignIn("2001", signIn("teacher01")));
        ASSERT_TRUE(sender);

        constexpr long kMessages = 1200;
        const std::vector<int> readsBeforeCut(c.cuts, 90);
        std::thread firstReader([&] { readCutting(first, "127.0.0.3", readsBeforeCut); });
        std::thread secondReader([&] { readCutting(second, "127.0.0.4", readsBeforeCut); });
        sendNumbered(*sender, kMessages);
        say(*sender, kLastText);
        firstReader.join();
        secondReader.join();

        for (const Device* device : {&first, &second}) {
            ASSERT_EQ(device->failure, "");
            EXPECT_TRUE(device->sawLast);
            std::printf("%s, a device: %ld repeated, %ld lost\n", c.name, device->repeats(),
                device->lost(kMessages));
            EXPECT_LE(device->repeats(), repeatBound(device->cuts));
            EXPECT_EQ(device->lost(kMessages), 0);
        }
        EXPECT_TRUE(program.alive());
        program_.reset();
    }
}

// The school's notice seeded for the second parent is pushed at her first
// login as the client reads a text notice, and only once.
TEST_F(ChatDeliveryTest, TheSeededNoticeIsPushedAtTheParentsLoginOnce)
{
    ServiceProgram& program = startProgram("pushed-notice");
    ASSERT_TRUE(program.running());
    const std::string session = signIn("parent02");
    auto phone = chatSocket("127.0.0.2", chatSignIn("3002", session));
    ASSERT_TRUE(phone);
    const Json notice = readFrame(*phone);
    EXPECT_EQ(platform::jsonText(notice, "type"), "1001");
    EXPECT_EQ(platform::jsonText(notice, "title"), "运动会通知");
    EXPECT_NE(platform::jsonText(notice, "content").find("秋季运动会"), std::string::npos);
    EXPECT_EQ(platform::jsonText(notice, "push_time").size(), 16u) << "a time to the minute";

    // The phone reads on (a message of the teacher's, sent after), which answers
    // the Ping after the notice: the notice is recorded as received. Another
    // device signing in later finds only the teacher's message waiting (the
    // phone has not answered for it yet), never the notice again.
    auto teacher = chatSocket("127.0.0.4", chatSignIn("2001", signIn("teacher01")));
    ASSERT_TRUE(teacher);
    teacher->write(boost::asio::buffer(Json{{"action", "send"}, {"content", "张小红家长您好"},
        {"content_type", "txt"}, {"to", {{"type", "person"}, {"id", "3002"}}}}
                                           .dump()));
    EXPECT_EQ(platform::jsonText(readFrame(*phone), "content"), "张小红家长您好");
    SqliteDatabase store(programFolder_ + "/service.sqlite");
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(MainLoopWait::until([&] {
        const auto rows
            = store.executeQuery("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 3002 AND delivered = 0");
        return rows.size() == 1 && rows[0].size() == 1 && rows[0][0] == SqliteValue(1LL);
    }));
    auto later = chatSocket("127.0.0.3", chatSignIn("3002", session));
    ASSERT_TRUE(later);
    EXPECT_EQ(platform::jsonText(readFrame(*later), "content"), "张小红家长您好");
}

} // namespace
