#include "ChatFixture.h"

#include "clients/chat/ChatDB.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatOutboxDB.h"
#include "core/LoginerUtil.h"
#include "core/SqliteDatabase.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/WebSocket.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/ViewController.h"
#include "support/FakeChatServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include <any>
#include <future>

using platform::Json;
using platform::NotificationBanner;
using platform::RunLoop;
using platform::SystemSound;
using testsupport::FakeChatServer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// The session on the driven clock, with a key window for banners and the
// received-message notifications counted.
class IMSessionTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        RunLoop::main().useManualClock(true);
        window_ = UiDriver::showInWindow(std::make_shared<platform::ViewController>());
        reloads_ = platform::NotificationCenter::defaultCenter().addObserver(
            IMClient::kReloadMsgList, [this](const platform::Notification& note) {
                if (const auto* info = std::any_cast<ChatDetailInfo>(&note.object))
                    reloaded_.push_back(*info);
            });
        relogins_ = platform::NotificationCenter::defaultCenter().addObserver(
            IMClient::kReLogin, [this](const platform::Notification&) { ++relogins; });
    }

    // Opens the session and waits for its login to be confirmed.
    void signIn(IMClient& client)
    {
        client.setImtoken(server.token());
        client.LoginIMServer();
        ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("login").size() == 1; }));
        ASSERT_TRUE(
            MainLoopWait::until([&] { return server.requests("/group/checkgrouplist").size() == 1; }));
    }

    // Pushes a frame and waits until the session has handled it: a heartbeat
    // follows it on the same connection, and its answer comes back after it.
    void push(const Json& frame)
    {
        pushText(frame.dump(), platform::jsonText(frame, "type") == "hb" ? 2 : 1);
    }
    void pushText(const std::string& text, size_t heartbeats = 1)
    {
        const size_t answers = server.frames("hb").size();
        server.socket().send(text);
        server.push({{"type", "hb"}});
        ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("hb").size() == answers + heartbeats; }));
    }

    // Sends `count` messages of 64 KiB each, numbered from 0 at their start:
    // together more than the system's buffers take.
    void sendLongMessages(IMClient& client, int count)
    {
        const std::string padding(64 * 1024, ' ');
        for (int i = 0; i < count; ++i) {
            ChatDetailInfo info;
            info.contact_id = "2001";
            info.content = std::to_string(i) + padding;
            ASSERT_TRUE(client.sendMsgs({{"", info}}, "13800000001"));
        }
    }

    FakeChatServer server;
    std::shared_ptr<platform::Window> window_;
    platform::ObserverToken reloads_;
    platform::ObserverToken relogins_;
    std::vector<ChatDetailInfo> reloaded_;
    int relogins = 0;
};

Json imSessionMessage(const std::string& from, const std::string& group, const std::string& content)
{
    Json frame{{"type", "message"}, {"from", {{"id", std::stoll(from)}, {"name", "王老师"}}},
        {"content", content}, {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"},
        {"name", "一年级1班"}};
    if (!group.empty())
        frame["group_id"] = group;
    return frame;
}

} // namespace

TEST_F(IMSessionTest, TheLoginFrameGoesOutOnlyWithATokenAndAuthSuccessFetchesTheContacts)
{
    server.setGroups(Json::parse(R"([{"type": 0, "id": 12, "name": "一年级1班", "classid": 5,
        "memberlist": [{"userid": 2001, "name": "王老师"}, {"userid": 3002, "name": "李妈妈"}]}])"));
    std::vector<std::pair<std::string, std::string>> lookups;
    IMClient::setCommunityLookup({[&](const std::string& teachers, const std::string& parents) {
                                      lookups.emplace_back(teachers, parents);
                                  },
        {}});
    IMClient client;
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(IMClient::kChattingInUI));

    // No token (and then the empty token of a failed sign-in): no connection is opened.
    client.LoginIMServer();
    client.setImtoken("");
    RunLoop::main().advance(IMClient::kRenewalInterval);
    EXPECT_FALSE(client.hasConnection());

    client.setImtoken(server.token());
    RunLoop::main().advance(IMClient::kRenewalInterval);
    ASSERT_TRUE(MainLoopWait::until([&] { return lookups.size() == 1; }));
    EXPECT_TRUE(client.isLoggedIn());
    ASSERT_EQ(server.frames("login").size(), 1u);
    EXPECT_EQ(server.frames("login")[0],
        Json::parse(R"({"action": "login", "token": "chat-token-1", "from": "iOS"})"));
    EXPECT_EQ(server.requests("/group/checkgrouplist").at(0).formValue("token"), "chat-token-1");
    EXPECT_EQ(lookups[0], (std::pair<std::string, std::string>{"2001,", "3002,"}));
    EXPECT_EQ(server.socket().handshakeTargets(), std::vector<std::string>(1, "/im"));

    // A contact list over the socket replaces the contacts at once.
    push(Json::parse(R"({"type": "friend", "list": [{"type": 0, "id": 13, "name": "二年级2班", "classid": 6,
        "memberlist": [{"userid": 2005}]}]})"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("IMFlag"), "1");
    EXPECT_EQ(lookups.back(), (std::pair<std::string, std::string>{"2005,", ""}));
}

TEST_F(IMSessionTest, AContactListArrivingAfterItsLoginEndedIsNeitherStoredNorLookedUp)
{
    std::vector<std::pair<std::string, std::string>> lookups;
    IMClient::setCommunityLookup({[&](const std::string& teachers, const std::string& parents) {
                                      lookups.emplace_back(teachers, parents);
                                  },
        {}});
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the client is gone" : "the user signed out");
        auto client = std::make_unique<IMClient>();
        // The contact list of the login comes once the test lets it.
        auto letListGo = std::make_shared<std::promise<void>>();
        server.http().route("POST", "/group/checkgrouplist", [gate = letListGo->get_future().share()](const auto&) {
            gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
            return LoopbackReply::json({{"code", "1"}, {"value", "ok"}, {"type", "0"},
                {"list", Json::parse(R"([{"type": 0, "id": 12, "name": "一年级1班", "classid": 5,
                    "memberlist": [{"userid": 2001, "name": "王老师"}]}])")}});
        });
        const size_t fetched = server.requests("/group/checkgrouplist").size();
        client->setImtoken(server.token());
        client->LoginIMServer();
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return server.requests("/group/checkgrouplist").size() == fetched + 1; }));
        if (destroyed)
            client.reset();
        else
            client->signOut();
        letListGo->set_value();
        // Past the reply's arrival, and past every step it would have taken.
        ASSERT_TRUE(testsupport::settleRequests());
        DatabaseQueue::shared().drain();
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(lookups.empty());
        EXPECT_TRUE(ChatDB().findWithContactType("13800000001", "group").empty());
    }
}

TEST_F(IMSessionTest, MessagesAreStoredBroadcastAndAnnouncedUnlessTheirScreenIsShown)
{
    IMClient client;
    signIn(client);
    struct Case {
        const char* flag;
        bool group;
        bool announced;
    };
    const Case cases[] = {{nullptr, false, true}, {nullptr, true, true},
        {IMClient::kChattingInGroupUI, true, false}, {IMClient::kChattingInGroupUI, false, true},
        {IMClient::kChattingInTable, false, false}, {IMClient::kChattingInUI, false, false},
        {IMClient::kChattingInTable, true, true}, {IMClient::kChattingInUI, true, true}};
    auto& defaults = platform::UserDefaults::standard();
    std::string log;
    platform::Log::setCapture(&log);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag ? c.flag : "no flag") + (c.group ? " group" : " person"));
        for (const char* flag :
            {IMClient::kChattingInTable, IMClient::kChattingInGroupUI, IMClient::kChattingInUI})
            defaults.setBool(flag, c.flag && std::string(flag) == c.flag);
        NotificationBanner::dismissAll();
        const int vibrations = SystemSound::vibrationCount();
        ++n;
        const std::string content = "m" + std::to_string(n) + (n == 1 ? ".spx" : "");
        push(imSessionMessage("2001", c.group ? "31" : "", content));
        ASSERT_EQ(reloaded_.size(), static_cast<size_t>(n));
        EXPECT_EQ(reloaded_.back().content, content);
        EXPECT_EQ(SystemSound::vibrationCount(), vibrations + (c.announced ? 1 : 0));
        auto banner = NotificationBanner::current();
        EXPECT_EQ(banner != nullptr, c.announced);
        if (banner) {
            EXPECT_EQ(banner->title(), "王老师");
            EXPECT_EQ(banner->detail(), n == 1 ? "[语音]" : content);
            // A tap tells whoever opens chats (the older shell) which message it was.
            std::vector<ChatDetailInfo> tapped;
            auto tapToken = platform::NotificationCenter::defaultCenter().addObserver(
                IMClient::kBannerTapped, [&](const platform::Notification& note) {
                    if (const auto* info = std::any_cast<ChatDetailInfo>(&note.object))
                        tapped.push_back(*info);
                });
            banner->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
            ASSERT_EQ(tapped.size(), 1u);
            EXPECT_EQ(tapped[0].content, content);
            EXPECT_EQ(tapped[0].group_id, c.group ? "31" : "");
            EXPECT_FALSE(banner->isShown());
        }
    }
    platform::Log::setCapture(nullptr);
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(log.find("m" + std::to_string(i)), std::string::npos)
            << "a message's text on the console:\n"
            << log;
    std::vector<ChatDetailInfo> group;
    ChatDetailDB().fetchChatContentWithLogoname(
        "13800000001", "", 0, "31", [&](const auto& list, long long) { group = list; });
    EXPECT_EQ(group.size(), 4u);
    EXPECT_EQ(group[0].contact_id, "2001");
    EXPECT_EQ(group[0].action, "receive");

    // Frames that are no JSON, no object or lack a sender are ignored; missing fields store as "".
    pushText("not json");
    push(Json::array({1, 2}));
    push({{"type", "message"}, {"content", "from nobody"}});
    EXPECT_EQ(reloaded_.size(), static_cast<size_t>(n));
    push({{"type", "message"}, {"from", {{"id", 3002}}}});
    ASSERT_EQ(reloaded_.size(), static_cast<size_t>(n + 1));
    std::vector<ChatDetailInfo> bare;
    ChatDetailDB().fetchChatContentWithLogoname(
        "13800000001", "3002", 0, "", [&](const auto& list, long long) { bare = list; });
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].content, "");
    EXPECT_EQ(bare[0].session_name, "");
}

TEST_F(IMSessionTest, TheBannerShowsTheSendersAvatarOnceFetched)
{
    LoopbackHttpServer community;
    auto png = platform::Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 90))->pngData();
    community.route("GET", "/avatar/77/big",
        [png](const auto&) { return LoopbackReply::text(std::string(png.begin(), png.end()), "image/png"); });
    ServerConfig::setEntry(ServerConfig::kCommunityBaseURL, community.url());
    IMClient::setCommunityLookup({{}, [](const std::string& id) -> std::optional<std::string> {
                                      return id == "2001" ? std::optional<std::string>("77") : std::nullopt;
                                  }});
    IMClient client;
    signIn(client);
    push(imSessionMessage("2001", "", "http://h/a.png"));
    EXPECT_EQ(SystemSound::vibrationCount(), 1); // before the avatar
    ASSERT_TRUE(MainLoopWait::until([] { return NotificationBanner::current() != nullptr; }));
    EXPECT_EQ(NotificationBanner::current()->detail(), "[图片]");
    ASSERT_TRUE(NotificationBanner::current()->image());
    EXPECT_EQ(NotificationBanner::current()->image()->pixelWidth(), 2);
    RunLoop::main().advance(IMClient::kBannerDuration);
    EXPECT_EQ(NotificationBanner::current(), nullptr);
}

TEST_F(IMSessionTest, AMessagesBannerIsNotShownWhenItsUserLeftWhileTheAvatarLoaded)
{
    LoopbackHttpServer community;
    auto png = platform::Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 90))->pngData();
    // The avatar comes once the test lets it.
    auto letAvatarGo = std::make_shared<std::promise<void>>();
    community.route("GET", "/avatar/77/big", [png, gate = letAvatarGo->get_future().share()](const auto&) {
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return LoopbackReply::text(std::string(png.begin(), png.end()), "image/png");
    });
    ServerConfig::setEntry(ServerConfig::kCommunityBaseURL, community.url());
    IMClient::setCommunityLookup({{}, [](const std::string&) { return std::optional<std::string>("77"); }});
    IMClient client;
    signIn(client);
    push(imSessionMessage("2001", "", "只给第一个用户"));
    ASSERT_TRUE(MainLoopWait::until([&] { return community.requestCount() == 1; }));
    platform::UserDefaults::standard().setString("login_name", "13800000002"); // another user signs in
    letAvatarGo->set_value();
    ASSERT_TRUE(MainLoopWait::until([] { return platform::RemoteImageLoader::sharedLoader().runningCount() == 0; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(NotificationBanner::current(), nullptr);
}

TEST_F(IMSessionTest, PushedNoticesShowBannersThatOpenTheirPage)
{
    std::vector<IMClient::PushNotice> opened;
    IMClient::setPushNoticePresenter([&](const IMClient::PushNotice& notice) { opened.push_back(notice); });
    IMClient client;
    signIn(client);
    struct Case {
        const char* frame;
        bool banner;
        bool tap;
    };
    const Case cases[] = {
        {R"({"type": "1003", "title": "停课通知", "content": "明天停课"})", true, false},
        {R"({"type": "1003", "title": "停课通知", "content": null})", false, false},
        {R"({"type": "1001", "title": "通知", "content": null})", false, false},
        {R"({"type": "1001", "title": "通知", "content": "家长会"})", true, true},
        {R"({"type": "1002", "title": "网页", "url": "http://h/n", "content": null, "push_time": "2026-12-12"})",
            true, true},
        {R"({"type": "1002", "title": "网页", "url": null, "content": "x"})", false, false},
        {R"({"type": "1002", "title": null, "url": "http://h/n"})", false, false},
    };
    UiDriver driver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        NotificationBanner::dismissAll();
        const int vibrations = SystemSound::vibrationCount();
        push(Json::parse(c.frame));
        auto banner = NotificationBanner::current();
        ASSERT_EQ(banner != nullptr, c.banner);
        EXPECT_EQ(SystemSound::vibrationCount(), vibrations + (c.banner ? 1 : 0));
        if (!banner)
            continue;
        ASSERT_TRUE(banner->image());
        EXPECT_EQ(banner->image()->name(), "avatar_0");
        EXPECT_EQ(banner->duration(), 1);
        EXPECT_EQ(banner->hasTapAction(), c.tap);
    }
    // The last banner shown is the web notice; tapping it opens its page.
    ASSERT_TRUE(NotificationBanner::current() == nullptr);
    push(Json::parse(cases[4].frame));
    ASSERT_TRUE(driver.tap("网页"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].pushtitle, "网页");
    EXPECT_EQ(opened[0].requesturl, "http://h/n");
    EXPECT_EQ(opened[0].content, "");
    EXPECT_EQ(opened[0].push_time, "2026-12-12");
    EXPECT_EQ(opened[0].pushMessageType, 1);
    push(Json::parse(cases[3].frame));
    ASSERT_TRUE(driver.tap("通知"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].pushMessageType, 0);
    EXPECT_EQ(opened[1].push_time, "");
}

TEST_F(IMSessionTest, HeartbeatsAreAnsweredAndNeverSignTheUserOut)
{
    IMClient client;
    signIn(client);
    push({{"type", "hb"}}); // push() itself sends one more: every one is answered
    EXPECT_EQ(server.frames("hb").size(), 2u);
    EXPECT_EQ(server.frames("hb")[0], (Json{{"action", "hb"}}));
    RunLoop::main().advance(10);
    push({{"type", "hb"}});
    RunLoop::main().advance(45);
    push({{"type", "hb"}});
    EXPECT_EQ(relogins, 0);
    EXPECT_EQ(server.socket().handshakeTargets().size(), 1u); // heartbeats keep the connection
    EXPECT_EQ(server.frames("hb").size(), 6u);
}

TEST_F(IMSessionTest, RenewalEveryMinuteClosesTheOldConnection)
{
    IMClient client;
    signIn(client);
    for (int renewal = 1; renewal <= 2; ++renewal) {
        RunLoop::main().advance(IMClient::kRenewalInterval);
        ASSERT_TRUE(
            MainLoopWait::until([&] { return server.frames("login").size() == size_t(renewal) + 1; }));
        ASSERT_TRUE(MainLoopWait::until([&] { return server.socket().endedConnections() == renewal; }));
    }
    // A message reaches the one live connection and is stored once.
    EXPECT_EQ(server.socket().openConnections(), 1);
    push(imSessionMessage("2001", "", "once"));
    EXPECT_EQ(reloaded_.size(), 1u);
}

TEST_F(IMSessionTest, AClosedConnectionIsReopenedWithABackOff)
{
    IMClient client;
    signIn(client);
    auto closeAndWait = [&] {
        server.socket().closeAll();
        ASSERT_TRUE(MainLoopWait::until([&] { return !client.hasConnection(); }));
    };
    auto connections = [&] { return server.socket().handshakeTargets().size(); };

    closeAndWait();
    server.setAnswersLogin(false); // no "auth-success": the back-off grows
    RunLoop::main().advance(0.9);
    EXPECT_EQ(connections(), 1u);
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(MainLoopWait::until([&] { return connections() == 2; }));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("login").size() == 2; }));
    closeAndWait();
    RunLoop::main().advance(1.9);
    EXPECT_EQ(connections(), 2u);
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("login").size() == 3; }));
    closeAndWait();
    EXPECT_EQ(client.reconnectDelay(), 8);
    // Answered from now on, before the reconnect can reach the server.
    server.setAnswersLogin(true);
    RunLoop::main().advance(4);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.requests("/group/checkgrouplist").size() == 2; }));
    EXPECT_EQ(client.reconnectDelay(), IMClient::kFirstReconnectDelay); // reset by "auth-success"
}

// A badly spelled character costs only itself: the message is kept and shown
// with U+FFFD in its place. An escaped surrogate without its other half comes
// as any text frame; a stray byte comes through the session's entry for frames
// (the socket's layer fails a text frame that is no UTF-8 before it gets there).
TEST_F(IMSessionTest, AMessageWithABadlySpelledCharacterIsKeptAndShownWithAReplacement)
{
    IMClient client;
    signIn(client);
    const std::string r = "\xEF\xBF\xBD";
    pushText(R"({"type": "message", "from": {"id": 2001, "name": "王老师"}, "content": "a\ud800b"})");
    ASSERT_EQ(reloaded_.size(), 1u);
    EXPECT_EQ(reloaded_.back().content, "a" + r + "b");
    auto banner = NotificationBanner::current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->detail(), "a" + r + "b");
    client.handleFrame("{\"type\": \"message\", \"from\": {\"id\": 2001}, \"content\": \"c\xC3(d\"}");
    ASSERT_EQ(reloaded_.size(), 2u);
    EXPECT_EQ(reloaded_.back().content, "c" + r + "(d");
    std::vector<ChatDetailInfo> kept;
    ChatDetailDB().fetchChatContentWithLogoname(
        "13800000001", "2001", 0, "", [&](const auto& list, long long) { kept = list; });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].content, "a" + r + "b");
    EXPECT_EQ(kept[1].content, "c" + r + "(d");
}

// A frame the session does not act on is logged once, with why, never with its text.
TEST_F(IMSessionTest, ADroppedFrameIsLoggedOnceWithItsReasonAndNoneOfItsText)
{
    IMClient client;
    signIn(client);
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    const std::pair<std::string, std::string> cases[] = {
        {"private words", "no JSON"},
        {R"(["private words"])", "no JSON object"},
        {R"({"type": "message", "content": )" + deep + "}", "nested too deeply"},
        {R"({"type": "message", "content": "private words"})", "a message without a sender"},
        {R"({"type": "gossip", "content": "private words"})", "a type the session does not know"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(reason);
        std::string log;
        platform::Log::setCapture(&log);
        pushText(text);
        platform::Log::setCapture(nullptr);
        const std::string told = "chat frame dropped: " + reason + "\n";
        const size_t at = log.find(told);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find("chat frame dropped", at + told.size()), std::string::npos) << log;
        EXPECT_EQ(log.find("private words"), std::string::npos) << log;
    }
    EXPECT_TRUE(reloaded_.empty());
}

TEST_F(IMSessionTest, HostileFramesAreDroppedAndAnOversizedOneReconnects)
{
    IMClient client;
    signIn(client);
    // Nested 100,000 deep in "type" and in "content": dropped, the session answers on.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    pushText(R"({"type": )" + deep + "}");
    pushText(R"({"type": "message", "from": {"id": 2001}, "content": )" + deep + "}");
    EXPECT_TRUE(reloaded_.empty());
    // As deep as the stores hold is still read.
    const int inner = platform::kMaxJsonNesting - 1;
    pushText(R"({"type": "message", "from": {"id": 2001}, "content": )" + std::string(inner, '[')
        + std::string(inner, ']') + "}");
    EXPECT_EQ(reloaded_.size(), 1u);

    // One byte over the message limit: the socket closes and the session comes back.
    server.socket().send(R"({"type": "message", "content": ")"
        + std::string(platform::WebSocket::kMaxMessageSize, 'x') + R"("})");
    ASSERT_TRUE(MainLoopWait::until([&] { return !client.hasConnection(); }));
    RunLoop::main().advance(IMClient::kFirstReconnectDelay);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("login").size() == 2; }));
    push(imSessionMessage("2001", "", "after"));
    EXPECT_EQ(reloaded_.back().content, "after");
}

TEST_F(IMSessionTest, MessagesGoOutOnlyWhileLoggedInAsTheirOwnerAndWrittenAreNotStored)
{
    IMClient client;
    ChatDetailInfo info;
    info.action = "send";
    info.contact_id = "31";
    info.group_id = "31";
    info.contact_name = info.session_name = "一年级1班";
    info.timestamp = "1700000000000";
    info.content = "3.5,http://h/files/voice/1.spx";
    info.content_type = "audio";
    info.usertype = "1";
    info.type = "message";
    std::vector<ChatDetailInfo> history;
    auto load = [&] {
        ChatDetailDB().fetchChatContentWithLogoname(
            "13800000001", "", 0, "31", [&](const auto& list, long long) { history = list; });
    };
    const std::string key = "00112233445566778899aabbccddeeff";
    EXPECT_FALSE(client.sendMsgs({{key, info}}, "13800000001")); // not logged in: not sent
    ChatDetailDB().createDataBase();
    load();
    EXPECT_TRUE(history.empty());

    signIn(client);
    info.content = "你好";
    info.content_type = "txt";
    server.setAnswersSends(false);
    EXPECT_TRUE(client.sendMsgs({{key, info}}, "13800000001"));
    EXPECT_FALSE(client.sendMsgs({{key, info}}, "13800000002")) << "another user's message";
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    // It names itself by the phone's id for it, which the service's answers name back.
    Json expected = Json::parse(R"({"action": "send", "content": "你好", "usertype": "1",
        "msg_type": "", "name": "13800000001", "content_type": "txt",
        "to": {"type": "group", "id": "31", "name": ""}})");
    expected["msg_id"] = key;
    EXPECT_EQ(server.frames("send")[0], expected);
    load();
    EXPECT_TRUE(history.empty()) << "written is not stored: the service's answer stores it";

    // A renewal ends the login until the new connection's "auth-success", which
    // the server holds back here until the client was asked.
    server.setAnswersLogin(false);
    RunLoop::main().advance(IMClient::kRenewalInterval);
    ASSERT_TRUE(MainLoopWait::until(
        "the new connection's login", [&] { return server.frames("login").size() == 2; },
        [&] { return std::to_string(server.frames("login").size()) + " login frames"; }));
    EXPECT_FALSE(client.isLoggedIn());
    EXPECT_FALSE(client.sendMsgs({{key, info}}, "13800000001"));
    server.push(Json{{"type", "auth-success"}});
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
}

// A stored text that is not UTF-8 must not end the program when its frame is
// written: its bad bytes go out replaced.
TEST_F(IMSessionTest, AMessageWhoseTextIsNotUtf8GoesOutWithItsBadBytesReplaced)
{
    IMClient client;
    signIn(client);
    ChatDetailInfo info;
    info.action = "send";
    info.contact_id = info.group_id = "31";
    info.contact_name = info.session_name = "一年级1班";
    info.timestamp = "1700000000000";
    info.content = std::string("你好\x86");
    info.content_type = "txt";
    info.usertype = "1";
    info.type = "message";
    EXPECT_TRUE(client.sendMsgs({{"", info}}, "13800000001"));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }))
        << "frames seen: " << server.frames("send").size();
    EXPECT_EQ(server.frames("send")[0]["content"], "你好\uFFFD");
}

TEST_F(IMSessionTest, ARefusedOrFailedChatSignInIsRetriedWithTheBackOffAndTheRefusalShownOnce)
{
    UiDriver driver;
    server.setToken(""); // the chat server refuses the user
    IMClient client;
    bool answered = false;
    client.startSession("teacher01", [&] { answered = true; });
    auto signIns = [&] { return server.requests("/api/login").size(); };
    ASSERT_TRUE(MainLoopWait::until([&] { return answered; }));
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->title(), "聊天登录失败");
    EXPECT_EQ(relogins, 1);
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_FALSE(client.hasConnection());
    // Retried after 1 s, then 2 s; refused again, but shown no more.
    RunLoop::main().advance(0.9);
    EXPECT_EQ(signIns(), 1u);
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(MainLoopWait::until([&] { return signIns() == 2; }));
    ASSERT_TRUE(MainLoopWait::until([&] { return client.reconnectDelay() == 4; }));
    // A sign-in that fails on the way is retried the same way.
    server.http().enqueue(LoopbackReply::text("busy", "text/plain", 500));
    RunLoop::main().advance(2);
    ASSERT_TRUE(MainLoopWait::until([&] { return signIns() == 3 && client.reconnectDelay() == 8; }));
    EXPECT_EQ(driver.topAlert(), nullptr);
    EXPECT_EQ(relogins, 1);
    // Accepted at last: the session logs in with the token it got.
    server.setToken("chat-token-2");
    RunLoop::main().advance(4);
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    EXPECT_EQ(client.imtoken(), "chat-token-2");
    EXPECT_EQ(server.frames("login").size(), 1u);
    EXPECT_EQ(relogins, 1);
}

TEST_F(IMSessionTest, AuthFailedSignsInAfreshOrAsksForANewSignIn)
{
    UiDriver driver;
    IMClient client;
    client.startSession("teacher01");
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    // The token runs out: the next login is refused and a new chat sign-in follows.
    server.setToken("chat-token-2");
    RunLoop::main().advance(IMClient::kRenewalInterval);
    ASSERT_TRUE(MainLoopWait::until([&] { return client.imtoken() == std::optional<std::string>(""); }));
    EXPECT_FALSE(client.hasConnection());
    RunLoop::main().advance(IMClient::kFirstReconnectDelay);
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    EXPECT_EQ(client.imtoken(), "chat-token-2");
    EXPECT_EQ(relogins, 0);
    EXPECT_EQ(driver.topAlert(), nullptr);
    // The first sign-in is a new device; the one after the token ended names the
    // device by the token it had (its digest), so it keeps its place in the user's messages.
    const auto signIns = server.requests("/api/login");
    ASSERT_EQ(signIns.size(), 2u);
    EXPECT_FALSE(signIns[0].hasFormField("device"));
    EXPECT_EQ(signIns[1].formValue("device"), platform::Hex::encode(platform::Digest::sha1("chat-token-1")));

    // A token set from outside, with no user to sign in as: the person must sign in again.
    IMClient other;
    other.setImtoken("stale");
    other.LoginIMServer();
    ASSERT_TRUE(MainLoopWait::until([&] { return relogins == 1; }));
    EXPECT_FALSE(other.isLoggedIn());
    ASSERT_NE(driver.topAlert(), nullptr);
}

TEST_F(IMSessionTest, SignOutClosesTheSessionStopsItsRenewalAndForgetsItsToken)
{
    IMClient client;
    client.startSession("teacher01");
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    const size_t signIns = server.requests("/api/login").size();
    // A sign-in still on its way when the person signs out is ignored.
    client.LoginIMServer();
    const std::string token = client.imtoken().value_or("");
    client.signOut();
    // The service ends the token: forgotten here, it would still open the user's messages there.
    ASSERT_TRUE(MainLoopWait::until([&] { return server.requests("/api/logout").size() == 1; }));
    EXPECT_EQ(server.requests("/api/logout")[0].formValue("token"), token);
    EXPECT_FALSE(token.empty());
    EXPECT_FALSE(client.isLoggedIn());
    EXPECT_FALSE(client.hasConnection());
    EXPECT_FALSE(client.imtoken());
    ASSERT_TRUE(MainLoopWait::until([&] { return server.socket().openConnections() == 0; }));
    // Neither the renewal nor a reconnection opens anything afterwards.
    RunLoop::main().advance(IMClient::kRenewalInterval * 2);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(client.hasConnection());
    EXPECT_FALSE(client.imtoken());
    EXPECT_EQ(server.requests("/api/login").size(), signIns);

    // The next sign-in starts afresh, with its renewal.
    client.startSession("teacher01");
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    const size_t logins = server.frames("login").size();
    RunLoop::main().advance(IMClient::kRenewalInterval);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("login").size() == logins + 1; }));
}

TEST_F(IMSessionTest, AFrameReachingTheLastUsersConnectionAfterASwitchIsNotTheNewUsers)
{
    IMClient client;
    signIn(client);
    // The sign-in chain of another user writes the new login name; a message
    // for the last user is on its way on the old connection.
    platform::UserDefaults::standard().setString("login_name", "13800000002");
    server.socket().send(imSessionMessage("2001", "", "给上一位用户的").dump());
    ASSERT_TRUE(MainLoopWait::until([&] { return !client.hasConnection(); }))
        << "the old connection was still open after its frame";
    EXPECT_TRUE(reloaded_.empty());
    EXPECT_FALSE(client.sendMsgs({{"", ChatDetailInfo{}}}, "13800000001"))
        << "nothing goes out on the last user's connection";
    EXPECT_FALSE(client.sendMsgs({{"", ChatDetailInfo{}}}, "13800000002"))
        << "nothing goes out on the last user's connection";
    DatabaseQueue::shared().drain();
    auto recent = [&](const std::string& user) {
        std::optional<std::vector<ChatDetailInfo>> rows;
        ChatDetailDB().fetchRecentFriendChat(user, [&](std::vector<ChatDetailInfo>& list) { rows = list; });
        EXPECT_TRUE(MainLoopWait::until([&] { return rows.has_value(); })) << "no rows came for " << user;
        return rows.value_or(std::vector<ChatDetailInfo>{});
    };
    EXPECT_TRUE(recent("13800000002").empty()) << "the message was stored under the new user";
    const auto kept = recent("13800000001");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].content, "给上一位用户的");
}

TEST_F(IMSessionTest, ANewSessionDropsTheLastUsersTokenBeforeItSignsIn)
{
    IMClient client;
    client.startSession("teacher01");
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.requests("/group/checkgrouplist").size() == 1; }));
    // The next user's chat sign-in fails on the way: the last user's token is not used.
    server.http().enqueue(LoopbackReply::text("busy", "text/plain", 500));
    bool answered = false;
    client.startSession("teacher02", [&] { answered = true; });
    EXPECT_FALSE(client.imtoken());
    EXPECT_FALSE(client.hasConnection());
    ASSERT_TRUE(MainLoopWait::until([&] { return answered; }));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(client.imtoken());
    EXPECT_FALSE(client.hasConnection());
    EXPECT_EQ(server.frames("login").size(), 1u) << "a login went out with the last user's token";
    EXPECT_FALSE(server.requests("/api/login").back().hasFormField("device"))
        << "the last user's device place";
}

TEST_F(IMSessionTest, ARenewalLetsTheOldConnectionWriteEverythingBeforeTheNewOneCarriesAny)
{
    IMClient client;
    signIn(client);
    // The service stalls: the frames pile up in the old connection, more than
    // the system's buffers take, when the renewal comes.
    server.holdFrames();
    constexpr int kSent = 300;
    sendLongMessages(client, kSent);
    RunLoop::main().advance(IMClient::kRenewalInterval);
    server.releaseFrames();
    // Counted, not copied: copying every frame at each look held the server's
    // lock over megabytes while the frames were still arriving.
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frameCount("login") == 2; }))
        << "the new connection did not log in";
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    std::vector<std::string> order;
    for (const auto& frame : server.frames()) {
        const std::string action = platform::jsonText(frame, "action");
        if (action == "send") {
            std::string content = platform::jsonText(frame, "content");
            content.erase(content.find_last_not_of(' ') + 1);
            order.push_back(content);
        } else if (action == "login")
            order.push_back("login");
    }
    std::vector<std::string> expected{"login"};
    for (int i = 0; i < kSent; ++i)
        expected.push_back(std::to_string(i));
    expected.push_back("login");
    EXPECT_EQ(order, expected)
        << "frames were lost or the new connection carried some before the old one was done";
    EXPECT_EQ(server.socket().openConnections(), 1);
}

TEST_F(IMSessionTest, ARenewalGivesUpOnAnOldConnectionThatCannotWriteAndOpensTheNextOne)
{
    IMClient client;
    signIn(client);
    server.holdFrames();
    sendLongMessages(client, 200);
    RunLoop::main().advance(IMClient::kRenewalInterval);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(client.hasConnection()) << "the next connection opened while the old one was writing";
    EXPECT_FALSE(client.isLoggedIn());
    RunLoop::main().advance(IMClient::kDrainTimeout);
    EXPECT_TRUE(client.hasConnection());
    server.releaseFrames();
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
}

// A message the service sends on the old connection while a renewal lets it
// write what it was given is still the session's: kept and shown, not lost
// between the two connections.
TEST_F(IMSessionTest, AMessageArrivingOnTheOldConnectionDuringARenewalIsKept)
{
    IMClient client;
    signIn(client);
    server.answerNext("send", imSessionMessage("2001", "", "while the old connection wrote"));
    // The old connection is still writing them when the answer to the first one comes back.
    sendLongMessages(client, 300);
    client.LoginIMServer(); // the renewal, before the main loop hears of any answer
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frameCount("login") == 2 && client.isLoggedIn(); }))
        << "the new connection did not log in";
    ASSERT_EQ(reloaded_.size(), 1u) << "the message sent on the old connection was lost";
    EXPECT_EQ(reloaded_[0].content, "while the old connection wrote");
}

TEST_F(IMSessionTest, ADamagedStoreAtStartIsSetAsideAndTheNextMessageIsKept)
{
    // A real store with enough rows to span many pages, to be cut short.
    std::string whole;
    {
        const std::string path = platform::AppPaths::tmp() + "/whole.sqlite";
        platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
        SqliteDatabase db(path);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.executeStatements("CREATE TABLE t (v TEXT)"));
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (?)", {std::string(200, 'a' + i % 26)}));
        db.close();
        whole = platform::FileSystem::readFile(path).value_or("");
        ASSERT_GT(whole.size(), 40000u);
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"no SQLite file", "these are the notes of another program, not a database\n"},
        {"cut inside its header", whole.substr(0, 60)},
        {"cut after its first pages", whole.substr(0, whole.size() / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        platform::UserDefaults::standard().setString("login_name", "13800000001");
        const std::string file = platform::AppPaths::documents() + "/" + SDBManager::kDataBaseName;
        platform::FileSystem::makeDirectories(platform::AppPaths::documents());
        ASSERT_TRUE(platform::FileSystem::writeAtomically(file, c.bytes));
        reloaded_.clear();

        IMClient client;
        client.setImtoken(server.token());
        client.LoginIMServer();
        ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
        push(imSessionMessage("2001", "", "after the damage"));
        ASSERT_EQ(reloaded_.size(), 1u) << "the message is shown once kept";
        ChatDetailDB store;
        store.createDataBase();
        const auto kept = store.findWithName("2001", "13800000001");
        ASSERT_EQ(kept.size(), 1u) << "the message is kept";
        EXPECT_EQ(kept[0].content, "after the damage");
        EXPECT_EQ(platform::FileSystem::readFile(file + ".unreadable"), c.bytes) << "the damaged file is kept aside";
        client.signOut();
        RunLoop::main().runUntilIdle();
    }
}

TEST_F(IMSessionTest, AMessageTheStoreRefusesIsNotShownAsReceived)
{
    IMClient client;
    signIn(client);
    ChatDetailDB().createDataBase();
    // The store refuses every write from here on (a full or read-only disk).
    DatabaseQueue::shared().sync([](SqliteDatabase& db) { ASSERT_TRUE(db.executeStatements("PRAGMA query_only = 1")); });
    const int vibrations = SystemSound::vibrationCount();
    server.socket().send(imSessionMessage("2001", "", "unstored").dump());
    // Nor is it answered for: the connection ends before its socket reads on, so
    // the Ping after it goes unanswered and the service sends it again.
    ASSERT_TRUE(MainLoopWait::until([&] { return !client.hasConnection(); }));
    EXPECT_TRUE(reloaded_.empty());
    EXPECT_EQ(SystemSound::vibrationCount(), vibrations);
    EXPECT_FALSE(NotificationBanner::current());
    DatabaseQueue::shared().sync([](SqliteDatabase& db) { db.executeStatements("PRAGMA query_only = 0"); });
    RunLoop::main().advance(IMClient::kFirstReconnectDelay);
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); })) << "reconnected";
    push(imSessionMessage("2001", "", "unstored"));
    ASSERT_EQ(reloaded_.size(), 1u);
    EXPECT_EQ(reloaded_[0].content, "unstored");
}

// Every sign-in of a user names the device's place (the digest of the chat
// token it last had for that user), kept in the home: after a restart, and
// after a sign-out, whose forgetting of every secret leaves it (a digest opens
// nothing); another user's sign-in names none. An earlier version's record (the
// token itself, a secret) still names the place until a sign-out forgets it.
TEST_F(IMSessionTest, EverySignInNamesTheDevicesPlaceKeptInTheHomeAlsoAfterARestartOrASignOut)
{
    const auto deviceOfLastSignIn = [&] {
        const auto signIns = server.requests("/api/login");
        return signIns.empty() || !signIns.back().hasFormField("device") ? std::string("(none)")
                                                                         : signIns.back().formValue("device");
    };
    const auto digest
        = [](const std::string& token) { return platform::Hex::encode(platform::Digest::sha1(token)); };
    {
        IMClient first;
        first.startSession("3001");
        ASSERT_TRUE(MainLoopWait::until([&] { return first.isLoggedIn(); }));
        EXPECT_EQ(deviceOfLastSignIn(), "(none)") << "a new phone";
    }
    struct Start {
        const char* name;
        const char* user;
        const char* issued; // the token the service gives this start
        std::string named; // what its sign-in names
        bool signOutBefore = false;
    };
    for (const Start& start : {Start{"restarted", "3001", "chat-token-2", digest("chat-token-1")},
             Start{"restarted again", "3001", "chat-token-3", digest("chat-token-2")},
             Start{"signed in again after a sign-out", "3001", "chat-token-4", digest("chat-token-3"), true},
             Start{"another user", "3002", "chat-token-5", "(none)", true},
             Start{"the first user after the other", "3001", "chat-token-6", "(none)", true}}) {
        SCOPED_TRACE(start.name);
        if (start.signOutBefore)
            LoginerUtil::forgetSecrets();
        server.setToken(start.issued);
        IMClient restarted; // the program started again in the same home
        restarted.startSession(start.user);
        ASSERT_TRUE(MainLoopWait::until([&] { return restarted.isLoggedIn(); }));
        EXPECT_EQ(deviceOfLastSignIn(), start.named);
    }
    const auto kept = LoginerUtil::secretForKey(IMClient::kDevicePlaceKey);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->find("3001"), std::string::npos) << "neither the user nor the token in the clear";
    EXPECT_EQ(kept->find("chat-token"), std::string::npos);

    // An earlier version kept the token itself, with its user.
    LoginerUtil::setSecret(IMClient::kDevicePlaceKey, std::nullopt);
    LoginerUtil::setSecret(
        IMClient::kDeviceTokenKey, Json{{"user", "3001"}, {"token", "chat-token-old"}}.dump());
    IMClient upgraded;
    upgraded.startSession("3001");
    ASSERT_TRUE(MainLoopWait::until([&] { return upgraded.isLoggedIn(); }));
    EXPECT_EQ(deviceOfLastSignIn(), digest("chat-token-old"));
    EXPECT_FALSE(LoginerUtil::secretForKey(IMClient::kDeviceTokenKey)) << "the token itself is kept no more";
}

// What the user sent from another phone arrives with the user's own id as its
// sender: it is stored as sent, in the conversation of whom it went to (a
// person or the group), broadcast, and neither announced nor counted unread.
TEST_F(IMSessionTest, AMessageTheUserSentFromAnotherPhoneIsStoredAsSentInItsConversation)
{
    IMClient client;
    client.startSession("3001"); // the service gives the user's chat id, 3001
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    const int vibrations = SystemSound::vibrationCount();
    Json toTeacher = imSessionMessage("3001", "", "老师好,我是小明家长");
    toTeacher["name"] = "李家长";
    toTeacher["to"] = {{"type", "person"}, {"id", "2001"}, {"name", "王老师"}};
    Json toGroup = imSessionMessage("3001", "501", "明天见");
    toGroup["to"] = {{"type", "group"}, {"id", "501"}, {"name", "一(1)班家长群"}};
    push(toTeacher);
    push(toGroup);
    push(imSessionMessage("3001", "", "不知发给谁")); // no "to": not filed anywhere

    DatabaseQueue::shared().drain();
    const auto withTeacher = ChatDetailDB().findWithName("2001", "13800000001");
    ASSERT_EQ(withTeacher.size(), 1u);
    EXPECT_EQ(withTeacher[0].action, ChatDetailInfo::kSend);
    EXPECT_EQ(withTeacher[0].content, "老师好,我是小明家长");
    EXPECT_EQ(withTeacher[0].group_id, "");
    EXPECT_EQ(withTeacher[0].contact_name, "王老师");
    std::vector<ChatDetailInfo> inGroup;
    ChatDetailDB().fetchChatContentWithLogoname("13800000001", "", 0, "501",
        [&](const std::vector<ChatDetailInfo>& list, long long) { inGroup = list; });
    ASSERT_EQ(inGroup.size(), 1u);
    EXPECT_EQ(inGroup[0].action, ChatDetailInfo::kSend);
    EXPECT_EQ(inGroup[0].content, "明天见");
    EXPECT_TRUE(ChatDetailDB().findWithName("3001", "13800000001").empty()) << "filed under the user itself";
    EXPECT_EQ(reloaded_.size(), 2u);
    EXPECT_EQ(SystemSound::vibrationCount(), vibrations);
    EXPECT_EQ(NotificationBanner::current(), nullptr);
}

// The service answers each message: "send-success" naming the outbox's id for
// it once stored (it moves to the store as sent), "send-failed" with why for one
// it refused (it stays in the outbox, failed with the service's reason). A
// refusal that names no message of this user on its way is shown, not dropped.
TEST_F(IMSessionTest, TheServicesAnswerStoresAMessageOrLeavesItFailedWithItsReason)
{
    UiDriver driver;
    IMClient client;
    signIn(client);
    server.setAnswersSends(false);
    ChatOutboxDB outbox;
    outbox.createDataBase();
    std::vector<long long> uids;
    std::vector<IMClient::Outgoing> outgoing;
    for (const char* text : {"明天见", "太长的一段话"}) {
        ChatOutboxDB::Entry entry;
        entry.user_name = "13800000001";
        entry.info.action = ChatDetailInfo::kSend;
        entry.info.contact_id = "2001";
        entry.info.content = text;
        entry.info.content_type = "txt";
        uids.push_back(outbox.add(entry).value_or(0));
        const auto kept = outbox.find(uids.back());
        ASSERT_TRUE(kept);
        outgoing.push_back({kept->key, kept->info});
    }
    ASSERT_TRUE(client.sendMsgs(outgoing, "13800000001"));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 2; }));
    const std::string storedId = platform::jsonText(server.frames("send")[0], "msg_id");
    const std::string refusedId = platform::jsonText(server.frames("send")[1], "msg_id");
    EXPECT_EQ(storedId, outgoing[0].key);
    EXPECT_EQ(refusedId, outgoing[1].key);
    EXPECT_NE(storedId, refusedId);
    DatabaseQueue::shared().drain();
    EXPECT_TRUE(ChatDetailDB().findWithName("2001", "13800000001").empty()) << "written is not stored";

    push({{"type", "send-success"}, {"msg_id", storedId}});
    push({{"type", "send-failed"}, {"desc", "内容过长,最多2000字"}, {"msg_id", refusedId}});
    DatabaseQueue::shared().drain();
    const auto stored = ChatDetailDB().findWithName("2001", "13800000001");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].content, "明天见");
    EXPECT_EQ(stored[0].action, ChatDetailInfo::kSend);
    ASSERT_EQ(reloaded_.size(), 1u);
    EXPECT_EQ(reloaded_[0].content, "明天见");
    const auto waiting = outbox.entriesOf("13800000001");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].uid, uids[1]);
    EXPECT_EQ(waiting[0].state, ChatOutboxDB::Failed);
    EXPECT_EQ(waiting[0].reason, "内容过长,最多2000字");
    EXPECT_EQ(driver.topAlert(), nullptr);

    // The same refusal again (its message failed already), one naming nothing,
    // or another's id: told, nothing moved.
    for (const Json& unnamed :
        {Json{{"type", "send-failed"}, {"desc", "内容过长,最多2000字"}, {"msg_id", refusedId}},
            Json{{"type", "send-failed"}, {"desc", "保存失败,请重试"}},
            Json{{"type", "send-failed"}, {"msg_id", "x1"}}}) {
        SCOPED_TRACE(unnamed.dump());
        push(unnamed);
        ASSERT_NE(driver.topAlert(), nullptr);
        const std::string desc = platform::jsonText(unnamed, "desc");
        EXPECT_EQ(driver.topAlert()->message(), desc.empty() ? IMClient::kSendFailedText : desc);
        driver.answerAlert(0);
    }
    // An answer for a message stored already (to a copy sent twice) stores nothing.
    push({{"type", "send-success"}, {"msg_id", storedId}});
    DatabaseQueue::shared().drain();
    EXPECT_EQ(ChatDetailDB().findWithName("2001", "13800000001").size(), 1u);
    EXPECT_EQ(outbox.entriesOf("13800000001").size(), 1u);
}
