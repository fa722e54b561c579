#include "NetTestSupport.h"

#include "platform/foundation/LongLived.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebSocket.h"
#include "support/LoopbackWebSocketServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using platform::NetError;
using platform::WebSocket;
using testsupport::LoopbackWebSocketServer;

namespace {

// Records the events of one socket and checks that each arrives on the main thread.
struct Events {
    int opens = 0;
    std::vector<std::string> messages;
    std::vector<NetError> failures;
    std::vector<std::pair<int, std::string>> closes;
    bool onMainThread = true;

    void attach(WebSocket& socket)
    {
        auto main = [this] { onMainThread &= platform::RunLoop::main().isMainThread(); };
        socket.onOpen = [this, main] {
            main();
            ++opens;
        };
        socket.onMessage = [this, main](const std::string& text) {
            main();
            messages.push_back(text);
        };
        socket.onFailure = [this, main](const NetError& error) {
            main();
            failures.push_back(error);
        };
        socket.onClose = [this, main](int code, const std::string& reason) {
            main();
            closes.emplace_back(code, reason);
        };
    }
    // Attaches to `socket`, opens it and waits until both ends hold the connection.
    bool open(WebSocket& socket, LoopbackWebSocketServer& server)
    {
        attach(socket);
        socket.open();
        return MainLoopWait::until([&] { return opens == 1 && server.openConnections() == 1; });
    }
};

// The sockets the process holds open ("socket:[inode]", as /proc shows them)
// that are not among `before`.
std::set<std::string> socketsOpenedSince(const std::set<std::string>& before = {})
{
    std::set<std::string> sockets;
    for (const auto& [fd, target] : platform::LongLived::openDescriptors())
        if (target.rfind("socket:[", 0) == 0 && !before.contains(target))
            sockets.insert(target);
    return sockets;
}

} // namespace

TEST(WebSocketTest, ExchangesTextFramesWithTheServer)
{
    LoopbackWebSocketServer server;
    server.setHandler([](const std::string& frame) -> std::optional<std::string> { return "echo:" + frame; });
    WebSocket socket(server.url("/im?uid=7"));
    Events events;
    events.attach(socket);
    // A frame sent before the handshake waits for it.
    socket.open();
    socket.send("{\"type\":\"hello\"}");
    socket.send("中文");
    ASSERT_TRUE(MainLoopWait::until([&] { return events.messages.size() == 2; }));
    EXPECT_EQ(events.opens, 1);
    EXPECT_EQ(socket.readyState(), WebSocket::ReadyState::Open);
    EXPECT_EQ(events.messages, (std::vector<std::string>{"echo:{\"type\":\"hello\"}", "echo:中文"}));
    EXPECT_EQ(server.handshakeTargets(), (std::vector<std::string>{"/im?uid=7"}));

    server.send("pushed");
    ASSERT_TRUE(MainLoopWait::until([&] { return events.messages.size() == 3; }));
    EXPECT_EQ(events.messages.back(), "pushed");
    EXPECT_TRUE(events.onMainThread);
    EXPECT_TRUE(events.failures.empty());
}

// The chat service counts a message read once the Pong of a Ping written after
// it comes back: the client answers every Ping with its payload, in order.
TEST(WebSocketTest, AnswersEachPingWithAPongCarryingItsPayload)
{
    LoopbackWebSocketServer server;
    WebSocket socket(server.url("/im"));
    Events events;
    ASSERT_TRUE(events.open(socket, server));
    server.send("first");
    server.ping("17");
    server.send("second");
    server.ping("18");
    server.ping("");
    ASSERT_TRUE(MainLoopWait::until([&] { return server.pongs().size() == 3 && events.messages.size() == 2; }));
    EXPECT_EQ(server.pongs(), (std::vector<std::string>{"17", "18", ""}));
    EXPECT_EQ(events.messages, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(events.closes.empty());
    EXPECT_TRUE(events.failures.empty());
}

// A Pong tells the peer that the program has every message before its Ping, so
// the Ping after a message is read only once the message's receiver returned:
// a receiver that closes the socket while it handles a message (as a program
// killed there stops) has answered no Ping after it, and gets nothing more.
TEST(WebSocketTest, APingAfterAMessageIsAnsweredOnlyOnceTheReceiverHasReturned)
{
    LoopbackWebSocketServer server;
    WebSocket socket(server.url("/im"));
    Events events;
    ASSERT_TRUE(events.open(socket, server));
    // How many Pongs the server had as each message was handled.
    std::vector<size_t> pongsWhileHandled;
    socket.onMessage = [&](const std::string& text) {
        events.messages.push_back(text);
        pongsWhileHandled.push_back(server.pongs().size());
        if (text == "second")
            socket.close();
    };
    server.send("first");
    server.ping("1");
    server.send("second");
    server.ping("2");
    server.send("third");
    ASSERT_TRUE(MainLoopWait::until([&] { return server.endedConnections() == 1; }));
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(events.messages, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(pongsWhileHandled.size(), 2u);
    EXPECT_EQ(pongsWhileHandled[0], 0u) << "the Ping after the first was not answered before it was handled";
    EXPECT_LE(pongsWhileHandled[1], 1u);
    EXPECT_EQ(server.pongs(), (std::vector<std::string>{"1"})) << "the Ping after the second went unanswered";
}

TEST(WebSocketTest, ReportsAServerClose)
{
    LoopbackWebSocketServer server;
    WebSocket socket(server.url("/im"));
    Events events;
    ASSERT_TRUE(events.open(socket, server));
    server.closeAll(4001, "kicked");
    ASSERT_TRUE(MainLoopWait::until([&] { return !events.closes.empty(); }));
    EXPECT_EQ(events.closes, (std::vector<std::pair<int, std::string>>{{4001, "kicked"}}));
    EXPECT_EQ(socket.readyState(), WebSocket::ReadyState::Closed);
    EXPECT_TRUE(events.failures.empty());
    EXPECT_TRUE(events.onMainThread);
}

TEST(WebSocketTest, AMessageOverTheLimitClosesWith1009)
{
    LoopbackWebSocketServer server;
    WebSocket socket(server.url("/im"));
    Events events;
    ASSERT_TRUE(events.open(socket, server));
    server.send(std::string(WebSocket::kMaxMessageSize, 'a'));
    server.send(std::string(WebSocket::kMaxMessageSize + 1, 'b'));
    ASSERT_TRUE(MainLoopWait::until([&] { return !events.closes.empty(); }));
    ASSERT_EQ(events.messages.size(), 1u); // the largest allowed one still arrives
    EXPECT_EQ(events.messages[0].size(), WebSocket::kMaxMessageSize);
    EXPECT_EQ(events.closes, (std::vector<std::pair<int, std::string>>{{1009, "message too big"}}));
    EXPECT_TRUE(events.failures.empty());
    EXPECT_EQ(socket.readyState(), WebSocket::ReadyState::Closed);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.endedConnections() == 1; }));
}

TEST(WebSocketTest, ReportsALostConnectionAsAFailure)
{
    LoopbackWebSocketServer server;
    const auto socketsBefore = socketsOpenedSince();
    WebSocket socket(server.url("/im"));
    Events events;
    events.attach(socket);
    socket.open();
    ASSERT_TRUE(MainLoopWait::until([&] { return events.opens == 1 && server.openConnections() == 1; }));
    ASSERT_EQ(socketsOpenedSince(socketsBefore).size(), 2u) << "the client's end and the server's";
    server.dropAll();
    ASSERT_TRUE(MainLoopWait::until([&] { return !events.failures.empty(); }));
    EXPECT_TRUE(events.closes.empty());
    EXPECT_EQ(socket.readyState(), WebSocket::ReadyState::Closed);
    // Its socket is closed as the loss is told, though its owner still holds it
    // (not left half closed until the owner lets go): the server closed its
    // end before the loss could be seen.
    EXPECT_EQ(socketsOpenedSince(socketsBefore), std::set<std::string>{});
    // Frames sent after the loss go nowhere and report nothing more.
    socket.send("late");
    EXPECT_TRUE(MainLoopWait::untilSettled());
    EXPECT_EQ(events.failures.size(), 1u);
}

TEST(WebSocketTest, ReportsARefusedConnectionAndABadAddress)
{
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    const std::string url = refusing.url("ws", "/im");
    for (const std::string& address : {url, std::string("http://127.0.0.1/im")}) {
        WebSocket socket(address);
        Events events;
        events.attach(socket);
        socket.open();
        ASSERT_TRUE(MainLoopWait::until([&] { return !events.failures.empty(); })) << address;
        EXPECT_EQ(
            events.failures.front().code, address == url ? NetError::CannotConnectToHost : NetError::BadURL);
        EXPECT_EQ(events.opens, 0);
        EXPECT_EQ(socket.readyState(), WebSocket::ReadyState::Closed);
    }
}

TEST(WebSocketTest, ClosingOrDroppingASocketStopsItsEvents)
{
    LoopbackWebSocketServer server;
    Events closedEvents;
    {
        WebSocket closed(server.url("/a"));
        closedEvents.attach(closed);
        closed.open();
        ASSERT_TRUE(MainLoopWait::until([&] { return closedEvents.opens == 1; }));
        closed.close();
        server.send("after close");
        // The server sees the closing handshake end the connection.
        ASSERT_TRUE(MainLoopWait::until([&] { return server.endedConnections() == 1; }));
        // Until the connection's last event has been posted and run.
        ASSERT_TRUE(MainLoopWait::untilSettled());
        EXPECT_TRUE(closedEvents.messages.empty());
        EXPECT_TRUE(closedEvents.closes.empty());
        EXPECT_EQ(closed.readyState(), WebSocket::ReadyState::Closed);
    }

    Events droppedEvents;
    {
        auto dropped = std::make_unique<WebSocket>(server.url("/b"));
        droppedEvents.attach(*dropped);
        dropped->open();
        ASSERT_TRUE(MainLoopWait::until([&] { return droppedEvents.opens == 1; }));
        server.send("racing the drop");
        dropped.reset();
    }
    ASSERT_TRUE(MainLoopWait::until([&] { return server.endedConnections() == 2; }));
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_TRUE(droppedEvents.messages.empty());
    EXPECT_TRUE(droppedEvents.closes.empty());
    EXPECT_TRUE(droppedEvents.failures.empty());
}
