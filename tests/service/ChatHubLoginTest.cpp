// The chat hub's sockets and devices, with the hub in the test's own process on
// sockets that record their frames: a phone reconnecting while its device's
// page is under way on the cut or silent socket reads the login's answer
// first, then the page; a socket whose token ended is told; logins in a loop
// write a few console lines; a chat sign-in writes the same rows whatever
// waits for its user; a phone starting again gets what its user's other phone
// read, once and in order; what a user sends reaches the user's other phones
// but not the sending one; and every message the hub does not take is answered.
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/WallClock.h"
#include "server/ChatHub.h"
#include "server/ServiceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

// A chat socket that keeps the frames it is given and tells their senders
// whether they left only when told to (as the front does, later, on the
// socket's own thread). Closed, it ends as the front's do: what it was given
// and did not tell read is told not read.
class RecordingSocket : public service::WebSocketPeer {
public:
    void send(std::string text) override
    {
        frames.push_back(typeOf(text));
        texts.push_back(std::move(text));
    }
    void send(std::string text, std::function<void(bool)> written) override
    {
        frames.push_back(typeOf(text));
        texts.push_back(std::move(text));
        unanswered_.push_back(std::move(written));
    }
    void close() override
    {
        closed = true;
        cutOff();
    }
    // The phone read every frame given so far (their Pongs came back).
    void readAll() { tellUnanswered(true); }
    void markSignedIn(const std::string&) override
    {
        if (onSignedIn)
            onSignedIn();
    }
    // The socket was cut: no frame given to it left.
    void cutOff() { tellUnanswered(false); }

    std::vector<std::string> frames; // their "type"s, in order
    std::vector<std::string> texts; // the frames themselves
    std::function<void()> onSignedIn;
    bool closed = false;

private:
    static std::string typeOf(const std::string& text)
    {
        return platform::jsonText(platform::parseJsonText(text).value_or(Json()), "type");
    }
    // Tells each frame given and not yet told whether the phone read it.
    void tellUnanswered(bool read)
    {
        auto unanswered = std::move(unanswered_);
        unanswered_.clear();
        for (auto& written : unanswered)
            written(read);
    }

    std::vector<std::function<void(bool)>> unanswered_;
};

class ChatHubLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = platform::AppPaths::makeTemporaryHome() + "/chat-hub";
        std::string error;
        ASSERT_TRUE(context_.store.open(folder_, error)) << error;
        context_.quiet = true;
        context_.quota.setStore(&context_.store);
    }
    void TearDown() override
    {
        platform::WallClock::clear();
        hub_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void logIn(const std::shared_ptr<RecordingSocket>& socket, const std::string& token)
    {
        hub_->received(socket, Json{{"action", "login"}, {"token", token}}.dump());
    }
    // A chat sign-in of `userId` over the hub's HTTP call, with a service session of the user.
    // With `device`, the device's earlier chat token, as the client's session sends it.
    std::string chatSignIn(long long userId, const std::string& device = {})
    {
        service::ServiceRequest request;
        request.method = "POST";
        request.path = "/api/login";
        request.fields
            = {{"userid", std::to_string(userId)}, {"token", context_.store.issueToken("terminal", userId)}};
        if (!device.empty())
            request.fields["device"] = device;
        return platform::jsonText(
            platform::parseJsonText(hub_->handle(request).body).value_or(Json()), "token");
    }
    // Rows the store has written since it opened.
    long long rowsWritten() { return service::number(*context_.store.queryOne("SELECT total_changes()"), 0); }
    // A socket whose token has ended: its last frame is "auth-failed", and it
    // closes once that is read.
    static void expectToldItsTokenEnded(RecordingSocket& socket)
    {
        ASSERT_FALSE(socket.frames.empty());
        EXPECT_EQ(socket.frames.back(), "auth-failed");
        EXPECT_FALSE(socket.closed) << "closed only once the client has read why";
        socket.readAll();
        EXPECT_TRUE(socket.closed);
    }

    std::string folder_;
    service::ServiceContext context_;
    std::unique_ptr<service::ChatHub> hub_;
};

// The cut socket's frames fail on another thread just as the new socket logs
// in (here: as the front is told it signed in), and the page goes on at once
// on the newest socket of the device: after the login's answer, not before it.
TEST_F(ChatHubLoginTest, AReconnectReadsTheLoginsAnswerBeforeTheMessagesTheCutSocketDidNotGet)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    const std::string device = context_.store.issueToken("chat", 3001); // parent01, who has messages waiting
    auto cutSocket = std::make_shared<RecordingSocket>();
    logIn(cutSocket, device);
    ASSERT_GT(cutSocket->frames.size(), 1u) << "the seed's waiting messages went out";
    EXPECT_EQ(cutSocket->frames.front(), "auth-success");

    auto reconnect = std::make_shared<RecordingSocket>();
    reconnect->onSignedIn = [&] { cutSocket->cutOff(); };
    logIn(reconnect, device);

    ASSERT_GT(reconnect->frames.size(), 1u) << "the messages the cut socket did not get came again";
    EXPECT_EQ(reconnect->frames.front(), "auth-success");
    EXPECT_EQ(std::count(reconnect->frames.begin(), reconnect->frames.end(), "auth-success"), 1);
    EXPECT_EQ(reconnect->frames.size(), cutSocket->frames.size());
}

} // namespace

namespace {

// The old socket never answers and never closes (a network gone without a
// reset): the device's new socket takes the page at once, and the old one is closed.
TEST_F(ChatHubLoginTest, ADevicesNewSocketTakesThePageItsSilentOldSocketHeld)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    const std::string device = context_.store.issueToken("chat", 3001);
    auto silent = std::make_shared<RecordingSocket>();
    logIn(silent, device);
    ASSERT_GT(silent->frames.size(), 1u) << "the seed's waiting messages went out";

    auto reconnect = std::make_shared<RecordingSocket>();
    logIn(reconnect, device);
    EXPECT_TRUE(silent->closed);
    EXPECT_EQ(reconnect->frames, silent->frames) << "the answer, then the page the silent socket held";
    EXPECT_EQ(hub_->socketsOf(3001), 1u);

    reconnect->readAll();
    auto later = std::make_shared<RecordingSocket>();
    logIn(later, device);
    EXPECT_EQ(later->frames, std::vector<std::string>{"auth-success"}) << "what was read is not sent again";
}

// 32 newer chat sign-ins of the user drop the oldest token (and its device),
// or the token's lifetime runs out: its open socket is told, not left deaf.
TEST_F(ChatHubLoginTest, ASocketWhoseTokenEndedIsToldAndClosed)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    {
        SCOPED_TRACE("dropped for newer sign-ins");
        auto oldest = std::make_shared<RecordingSocket>();
        logIn(oldest, chatSignIn(3001));
        oldest->readAll();
        for (long long i = 0; i < service::ServiceStore::kLiveTokensPerOwner; ++i)
            ASSERT_NE(chatSignIn(3001), "");
        expectToldItsTokenEnded(*oldest);
        EXPECT_EQ(hub_->socketsOf(3001), 0u);
    }
    {
        SCOPED_TRACE("expired");
        platform::WallClock::set(platform::WallClock::now());
        auto parent = std::make_shared<RecordingSocket>();
        logIn(parent, chatSignIn(3002));
        parent->readAll();
        platform::WallClock::advance(context_.store.tokenLifetime() + 1);
        auto teacher = std::make_shared<RecordingSocket>();
        logIn(teacher, chatSignIn(2001));
        hub_->received(teacher,
            Json{{"action", "send"}, {"content", "明天八点到校"}, {"content_type", "txt"},
                {"to", {{"type", "person"}, {"id", "3002"}}}}
                .dump());
        expectToldItsTokenEnded(*parent);
        EXPECT_EQ(hub_->socketsOf(3002), 0u);
    }
}

// A phone's token ends while it is connected (told, and closed) and the
// user's tablet reads what comes meanwhile: the phone signing in again as the
// same device (naming its earlier token) goes on from its place and gets those
// messages; a sign-in naming no device is a new one, which starts after them.
TEST_F(ChatHubLoginTest, ADeviceSigningInAgainKeepsItsPlaceInTheUsersMessages)
{
    platform::WallClock::set(platform::WallClock::now());
    hub_ = std::make_unique<service::ChatHub>(context_);
    const auto messagesIn = [](const RecordingSocket& socket) {
        return std::count(socket.frames.begin(), socket.frames.end(), "message");
    };
    const std::string phoneToken = chatSignIn(3002);
    auto phone = std::make_shared<RecordingSocket>();
    logIn(phone, phoneToken);
    phone->readAll();
    platform::WallClock::advance(context_.store.tokenLifetime() - 60);
    auto tablet = std::make_shared<RecordingSocket>();
    logIn(tablet, chatSignIn(3002));
    tablet->readAll();
    platform::WallClock::advance(120); // the phone's token has ended, the tablet's lives

    auto teacher = std::make_shared<RecordingSocket>();
    logIn(teacher, chatSignIn(2001));
    const long before = messagesIn(*tablet);
    for (const char* text : {"明天八点到校", "请带好水彩笔", "下午两点放学"}) {
        hub_->received(teacher, Json{{"action", "send"}, {"content", text}, {"content_type", "txt"},
                                    {"to", {{"type", "person"}, {"id", "3002"}}}}
                                    .dump());
        tablet->readAll(); // the user has received it
    }
    expectToldItsTokenEnded(*phone);
    ASSERT_EQ(messagesIn(*tablet) - before, 3);

    auto stranger = std::make_shared<RecordingSocket>();
    logIn(stranger, chatSignIn(3002));
    EXPECT_EQ(messagesIn(*stranger), 0) << "a new device starts after what the user received";
    auto again = std::make_shared<RecordingSocket>();
    const std::string againToken = chatSignIn(3002, phoneToken);
    ASSERT_FALSE(againToken.empty());
    logIn(again, againToken);
    EXPECT_EQ(messagesIn(*again), 3) << "the phone goes on from its place";
}

// A phone signs out ("api/logout" with its chat token): the token ends at once
// (its socket is told and closed, a login with it refused), and the same user
// signing in again on the phone, naming the device by the token's digest, goes on
// from its place, getting what the user's other phone read meanwhile. What names
// no device of that user (another user's device, a digest of nothing) starts a
// new device after what the user received.
TEST_F(ChatHubLoginTest, ASignOutEndsTheTokenAndTheUsersNextSignInNamingItsDigestKeepsThePlace)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    const auto messagesIn = [](const RecordingSocket& socket) {
        return std::count(socket.frames.begin(), socket.frames.end(), "message");
    };
    const auto digest
        = [](const std::string& token) { return platform::Hex::encode(platform::Digest::sha1(token)); };
    const auto logOut = [&](const std::string& token) {
        service::ServiceRequest request;
        request.method = "POST";
        request.path = "/api/logout";
        request.fields = {{"token", token}};
        return platform::jsonText(
            platform::parseJsonText(hub_->handle(request).body).value_or(Json()), "result");
    };
    const std::string phoneToken = chatSignIn(3002), otherUsersToken = chatSignIn(3001);
    auto phone = std::make_shared<RecordingSocket>();
    logIn(phone, phoneToken);
    phone->readAll();
    auto tablet = std::make_shared<RecordingSocket>();
    logIn(tablet, chatSignIn(3002));
    tablet->readAll();

    EXPECT_EQ(logOut(phoneToken), "1");
    expectToldItsTokenEnded(*phone);
    EXPECT_EQ(logOut(phoneToken), "0") << "ended once";
    auto withEndedToken = std::make_shared<RecordingSocket>();
    logIn(withEndedToken, phoneToken);
    EXPECT_EQ(withEndedToken->frames, (std::vector<std::string>{"auth-failed"}));

    auto teacher = std::make_shared<RecordingSocket>();
    logIn(teacher, chatSignIn(2001));
    const long before = messagesIn(*tablet);
    for (const char* text : {"明天八点到校", "请带好水彩笔"}) {
        hub_->received(teacher,
            Json{{"action", "send"}, {"content", text}, {"content_type", "txt"},
                {"to", {{"type", "person"}, {"id", "3002"}}}}
                .dump());
        tablet->readAll(); // the user has received it
    }
    ASSERT_EQ(messagesIn(*tablet) - before, 2);

    struct Case {
        const char* name;
        std::string device;
        long messages;
    };
    for (const Case& c : {Case{"another user's device", digest(otherUsersToken), 0},
             Case{"a digest of nothing", digest("no such token"), 0},
             Case{"the phone, by its digest", digest(phoneToken), 2}}) {
        SCOPED_TRACE(c.name);
        auto again = std::make_shared<RecordingSocket>();
        const std::string againToken = chatSignIn(3002, c.device);
        ASSERT_FALSE(againToken.empty());
        logIn(again, againToken);
        EXPECT_EQ(messagesIn(*again), c.messages);
        hub_->closed(again);
    }
}

// One user's socket logs in over and over while another of the user's is
// logged in: each login is answered, and the console gets a few lines.
TEST_F(ChatHubLoginTest, LoginsInALoopWriteAFewConsoleLines)
{
    platform::WallClock::set(platform::WallClock::now()); // one window of the console's rate
    std::mutex mutex;
    size_t lines = 0;
    context_.logSink = [&](const std::string&) {
        std::lock_guard lock(mutex);
        ++lines;
    };
    hub_ = std::make_unique<service::ChatHub>(context_);
    auto phone = std::make_shared<RecordingSocket>();
    logIn(phone, chatSignIn(2001));
    auto looping = std::make_shared<RecordingSocket>();
    const std::string token = chatSignIn(2001);
    constexpr int kLogins = 200;
    for (int i = 0; i < kLogins; ++i)
        logIn(looping, token);
    EXPECT_EQ(std::count(looping->frames.begin(), looping->frames.end(), "auth-success"), kLogins);
    std::lock_guard lock(mutex);
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, static_cast<size_t>(service::LineRate::kLinesPerWindow));
}

// A chat sign-in and its socket's login write the same rows with thousands of
// messages waiting for the user as with a few.
TEST_F(ChatHubLoginTest, ASignInAtALargeBacklogWritesTheRowsOfOneAtASmallOne)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    const auto signInRows = [&] {
        const long long before = rowsWritten();
        auto phone = std::make_shared<RecordingSocket>();
        logIn(phone, chatSignIn(3001));
        EXPECT_GT(phone->frames.size(), 1u) << "the waiting messages went out";
        hub_->closed(phone);
        return rowsWritten() - before;
    };
    const long long atTheSeed = signInRows(); // three messages wait
    ASSERT_TRUE(context_.store.transaction([&] {
        bool ok = true;
        for (int i = 0; ok && i < 2000; ++i)
            ok = context_.store.execute("INSERT INTO chat_messages(recipient_id, frame) VALUES(3001, '{}')");
        return ok;
    }));
    EXPECT_EQ(signInRows(), atTheSeed);
}

} // namespace

namespace {

// A data folder of the version that kept a queue per device opens with each
// device placed before the oldest message it had queued: it gets that and what
// follows, and the queue is gone.
TEST_F(ChatHubLoginTest, AnEarlierFoldersDeviceQueuesBecomePositions)
{
    const std::string device = context_.store.issueToken("chat", 3001);
    const auto waiting = context_.store.query("SELECT id FROM chat_messages WHERE recipient_id = 3001 ORDER BY id");
    ASSERT_EQ(waiting.size(), 3u) << "the seed's messages for parent01";
    ASSERT_TRUE(context_.store.transaction([&] {
        return context_.store.execute("DROP TABLE chat_devices")
            && context_.store.execute("CREATE TABLE chat_devices(token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, "
                                      "first_login REAL NOT NULL)")
            && context_.store.execute("CREATE TABLE chat_queue(token TEXT NOT NULL, message_id INTEGER NOT NULL, "
                                      "PRIMARY KEY(token, message_id)) WITHOUT ROWID")
            && context_.store.execute("CREATE TRIGGER chat_devices_queue AFTER DELETE ON chat_devices "
                                      "BEGIN DELETE FROM chat_queue WHERE token = OLD.token; END")
            && context_.store.execute("INSERT INTO chat_devices VALUES(?, 3001, 0)", {device})
            && context_.store.execute("INSERT INTO chat_queue VALUES(?, ?), (?, ?)",
                {device, service::number(waiting[1], 0), device, service::number(waiting[2], 0)});
    }));

    // The same folder, opened again as a restart would.
    service::ServiceStore again;
    std::string error;
    ASSERT_TRUE(again.open(folder_, error)) << error;
    EXPECT_FALSE(again.queryOne("SELECT 1 FROM sqlite_master WHERE name IN ('chat_queue', 'chat_devices_queue')"));
    const auto position = again.queryOne("SELECT position FROM chat_devices WHERE token = ?", {device});
    ASSERT_TRUE(position);
    EXPECT_EQ(service::number(*position, 0), service::number(waiting[1], 0) - 1);
}

} // namespace

namespace {

// The contents of the chat messages a socket was given, in order.
std::vector<std::string> messagesOf(const RecordingSocket& socket)
{
    std::vector<std::string> contents;
    for (const auto& text : socket.texts) {
        const Json frame = platform::parseJsonText(text).value_or(Json());
        if (platform::jsonText(frame, "type") == "message")
            contents.push_back(platform::jsonText(frame, "content"));
    }
    return contents;
}

Json sendFrame(const std::string& content, const std::string& kind, const std::string& id)
{
    return Json{{"action", "send"}, {"content", content}, {"content_type", "txt"}, {"usertype", "1"},
        {"msg_type", ""}, {"to", {{"type", kind}, {"id", id}, {"name", ""}}}};
}

// Two phones of parent01; one closes, the teacher sends two, the service is
// killed and starts again, and the closed phone starts again naming its device
// token: it gets both, once, in order, and nothing again at its next start.
TEST_F(ChatHubLoginTest, APhoneStartingAgainGetsWhatItsUsersOtherPhoneReadOnceInOrder)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    const std::string phoneA = chatSignIn(3001), phoneB = chatSignIn(3001);
    auto socketA = std::make_shared<RecordingSocket>(), socketB = std::make_shared<RecordingSocket>();
    logIn(socketA, phoneA);
    logIn(socketB, phoneB);
    socketA->readAll();
    socketB->readAll(); // the seed's messages
    hub_->closed(socketB);

    auto teacher = std::make_shared<RecordingSocket>();
    logIn(teacher, chatSignIn(2001));
    const size_t before = messagesOf(*socketA).size();
    for (const char* text : {"明天八点到校", "请带好水彩笔"}) {
        hub_->received(teacher, sendFrame(text, "person", "3001").dump());
        socketA->readAll();
    }
    ASSERT_EQ(messagesOf(*socketA).size(), before + 2) << "the open phone shows them";

    hub_ = std::make_unique<service::ChatHub>(context_); // the service killed and started again
    auto restarted = std::make_shared<RecordingSocket>();
    const std::string again = chatSignIn(3001, phoneB);
    ASSERT_FALSE(again.empty());
    logIn(restarted, again);
    EXPECT_EQ(messagesOf(*restarted), (std::vector<std::string>{"明天八点到校", "请带好水彩笔"}));
    restarted->readAll();
    hub_->closed(restarted);

    auto thirdStart = std::make_shared<RecordingSocket>();
    logIn(thirdStart, chatSignIn(3001, again));
    EXPECT_TRUE(messagesOf(*thirdStart).empty()) << "what the phone read does not come again";
}

// A message parent01 sends from one phone reaches the other phone, filed under
// whom it went to, and the teacher; the sending phone is not sent its own, also
// when it starts again before reading what came before it, nor at its next start.
TEST_F(ChatHubLoginTest, AMessageAUserSendsReachesTheUsersOtherPhonesButNotTheSendingOne)
{
    struct Case {
        const char* name;
        const char* kind;
        const char* id;
        const char* toId; // as the other phone is told
    };
    for (const Case& c : {Case{"to the teacher", "person", "2001", "2001"},
             Case{"to the teacher by login name", "person", "teacher01", "2001"},
             Case{"to the class group", "group", "501", "501"}}) {
        SCOPED_TRACE(c.name);
        hub_ = std::make_unique<service::ChatHub>(context_);
        const std::string phoneA = chatSignIn(3001);
        auto socketA = std::make_shared<RecordingSocket>(), socketB = std::make_shared<RecordingSocket>();
        logIn(socketA, phoneA);
        logIn(socketB, chatSignIn(3001));
        socketA->readAll();
        socketB->readAll();
        auto teacher = std::make_shared<RecordingSocket>();
        logIn(teacher, chatSignIn(2001));
        teacher->readAll();
        const size_t aBefore = messagesOf(*socketA).size(), teacherBefore = messagesOf(*teacher).size();

        // The teacher's message waits unread on phone A when A sends its own.
        hub_->received(teacher, sendFrame("收到请回复", "person", "3001").dump());
        const std::string mine = std::string("收到,谢谢老师 ") + c.name;
        hub_->received(socketA, sendFrame(mine, c.kind, c.id).dump());
        socketB->readAll();
        teacher->readAll();

        const auto onB = messagesOf(*socketB);
        ASSERT_FALSE(onB.empty());
        EXPECT_EQ(onB.back(), mine);
        const Json last = platform::parseJsonText(socketB->texts.back()).value_or(Json());
        EXPECT_EQ(platform::jsonText(*platform::jsonFind(last, "from"), "id"), "3001");
        const Json* to = platform::jsonFind(last, "to");
        ASSERT_TRUE(to);
        EXPECT_EQ(platform::jsonText(*to, "type"), c.kind);
        EXPECT_EQ(platform::jsonText(*to, "id"), c.toId);
        EXPECT_EQ(messagesOf(*teacher).size(), teacherBefore + 1);
        EXPECT_EQ(messagesOf(*teacher).back(), mine);
        const auto onA = messagesOf(*socketA);
        EXPECT_EQ(std::vector<std::string>(onA.begin() + static_cast<long>(aBefore), onA.end()),
            std::vector<std::string>{"收到请回复"})
            << "the sending phone is not sent its own";

        // Phone A starts again without having read the teacher's message: its
        // connection ends as the front ends one (what it had not read is told
        // not read), and the phone's sign-in naming its place is handed its
        // token again.
        hub_->closed(socketA);
        socketA->close();
        auto restartedA = std::make_shared<RecordingSocket>();
        const std::string againA = chatSignIn(3001, phoneA);
        logIn(restartedA, againA);
        EXPECT_EQ(messagesOf(*restartedA), std::vector<std::string>{"收到请回复"}) << "not its own";
        restartedA->readAll();
        hub_->closed(restartedA);
        auto thirdA = std::make_shared<RecordingSocket>();
        logIn(thirdA, chatSignIn(3001, againA));
        EXPECT_TRUE(messagesOf(*thirdA).empty());
        hub_->closed(thirdA);
        hub_->closed(socketB);
        hub_->closed(teacher);
    }
}

// Every message the hub does not take is answered "send-failed" with why and
// the message's own id as its sender gave it, never passed over in silence.
TEST_F(ChatHubLoginTest, EveryRefusedMessageIsAnsweredWithWhyAndItsId)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    struct Case {
        const char* name;
        Json frame;
        bool loggedIn;
    };
    const std::string tooLong(service::kMaxTextCharacters + 1, 'x');
    Json longKind = sendFrame("你好", "person", "2001");
    longKind["content_type"] = std::string(service::kMaxShortField + 1, 'k');
    Json noRecipient = sendFrame("你好", "person", "2001");
    noRecipient.erase("to");
    const std::vector<Case> cases{{"too long", sendFrame(tooLong, "person", "2001"), true},
        {"a kind too long", longKind, true}, {"no recipient", noRecipient, true},
        {"an unknown person", sendFrame("你好", "person", "9999999"), true},
        {"an unknown group", sendFrame("你好", "group", "9999"), true},
        {"a group of another class", sendFrame("你好", "group", "502"), true},
        {"before the login", sendFrame("你好", "person", "2001"), false}};
    int tag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto phone = std::make_shared<RecordingSocket>();
        if (c.loggedIn)
            logIn(phone, chatSignIn(3001));
        phone->readAll();
        Json frame = c.frame;
        frame["msg_id"] = std::to_string(++tag);
        const size_t before = phone->texts.size();
        hub_->received(phone, frame.dump());
        ASSERT_EQ(phone->texts.size(), before + 1) << "an answer";
        const Json answer = platform::parseJsonText(phone->texts.back()).value_or(Json());
        EXPECT_EQ(platform::jsonText(answer, "type"), "send-failed");
        EXPECT_EQ(platform::jsonText(answer, "msg_id"), std::to_string(tag));
        EXPECT_NE(platform::jsonText(answer, "desc"), "");
        hub_->closed(phone);
    }
}

} // namespace
