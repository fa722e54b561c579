// The conversation screen against the fake chat server: what is stored and
// what goes out for text, pictures and voice, received messages, outgoing
// messages that cannot go out, time lines and deleting the conversation.
#include "clients/chat/ChatDetailDB.h"
#include "core/UserScoped.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/Encapsulator.h"
#include "clients/chat/IMClient.h"
#include "chat/MessageDisplayViewController.h"
#include "chat/QVDisplayMediaViewController.h"
#include "chat/QVMessageBubbleView.h"
#include "chat/QVMessageTableViewCell.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/TimeHelper.h"
#include "support/FakeChatServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"
#include "widgets/GlintTextView.h"
#include "widgets/ShownText.h"

#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSource.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WallClock.h"
#include "platform/render/FrameDamage.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChatKitContactDetailViewController.h"
#include "platform/ui/ChatKitTextDisplayViewController.h"
#include "platform/ui/ChatKitViews.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "shell/ProgramEnd.h"
#include "support/VoiceTone.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>

using namespace hs;
using platform::ChatKitMessage;
using platform::Json;
using testsupport::FakeChatServer;
using testsupport::LoopbackReply;

namespace {

const char* const kConvLogin = "13800000001";

// Holds a loopback server's answer until the test releases it (bounded, so a
// failing test cannot hang the server).
struct ConvGate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> arrived{false};
    void wait() const { opened.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout)); }
    void release() { open.set_value(); }
};

ChatDetailInfo convRecord(const std::string& action, const std::string& contact, const std::string& group,
    const std::string& content, const std::string& kind, long long seconds)
{
    ChatDetailInfo info;
    info.action = action;
    info.contact_id = contact;
    info.contact_name = "王老师";
    info.group_id = group;
    info.session_name = "王老师";
    info.timestamp = std::to_string(seconds) + "000";
    info.content = content;
    info.content_type = kind;
    info.usertype = "1";
    info.type = "message";
    return info;
}

platform::ImagePtr convPicture()
{
    return platform::Image::fromPixels(40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 160));
}

std::vector<ChatDetailInfo> convStored(const std::string& contact)
{
    ChatDetailDB store;
    return store.findWithName(contact, kConvLogin);
}

} // namespace

class ConversationScreenTest : public ScreenTest {
protected:
    ConversationScreenTest()
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        platform::UserDefaults::standard().setString("login_name", kConvLogin);
        platform::RunLoop::main().useManualClock(true);
        // No community look-ups: they would leave this machine.
        IMClient::setCommunityLookup({[](const std::string&, const std::string&) {},
            [](const std::string&) { return std::optional<std::string>(); }});
        // A connection left by an earlier test closes with its server.
        MainLoopWait::until([] { return !IMClient::sharedClient().hasConnection(); });
    }
    ~ConversationScreenTest() override
    {
        DatabaseQueue::shared().drain();
        IMClient::setCommunityLookup({});
        platform::WallClock::clear();
        SDBManager::defaultDBManager().close();
    }

    void connect()
    {
        auto& client = IMClient::sharedClient();
        client.setImtoken(server.token());
        client.LoginIMServer();
        ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    }

    std::shared_ptr<MessageDisplayViewController> open(int type, const std::string& contact)
    {
        auto screen = std::make_shared<MessageDisplayViewController>();
        screen->type = type;
        screen->contact_id = contact;
        screen->setTitle("王老师");
        ui_ = show(screen);
        ui_.finishAnimations();
        return screen;
    }

    // The messages the screen shows, by text (voice by its duration, pictures as "[图片]").
    static std::vector<std::string> rows(const MessageDisplayViewController& screen)
    {
        std::vector<std::string> out;
        for (const auto& m : screen.messages())
            out.push_back(m.messageMediaType == ChatKitMessage::Photo ? "[图片]"
                    : m.messageMediaType == ChatKitMessage::Voice     ? m.voiceDuration + "\""
                                                                      : m.text);
        return out;
    }

    FakeChatServer server;
    UiDriver ui_;
};

TEST_F(ConversationScreenTest, SentTextIsStoredThenGoesToThePersonOrTheGroup)
{
    struct Case {
        int type;
        const char* contact;
        const char* toType;
        const char* storedGroup;
    };
    for (const Case& c : {Case{1, "2001", "person", ""}, Case{0, "88", "group", "88"}}) {
        SCOPED_TRACE(c.toType);
        connect();
        ASSERT_TRUE(MainLoopWait::until([] { return IMClient::sharedClient().isLoggedIn(); }));
        const size_t sends = server.frames("send").size();
        auto screen = open(c.type, c.contact);
        screen->chatmessageInputViewSend(*screen->inputView(), "明天见");
        // Logged in: sent at once and shown on its way; stored, and shown sent,
        // once the service answers that it stored it.
        ASSERT_EQ(screen->messages().size(), 1u);
        EXPECT_EQ(screen->messages()[0].sendState, ChatKitMessage::OnItsWay);
        ASSERT_TRUE(MainLoopWait::until([&] { return convStored(c.contact).size() == 1; }));
        const auto stored = convStored(c.contact);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].action, "send");
        EXPECT_EQ(stored[0].group_id, c.storedGroup);
        EXPECT_EQ(stored[0].content_type, "txt");
        ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == sends + 1; }));
        const Json frame = server.frames("send").back();
        EXPECT_EQ(platform::jsonText(frame, "content"), "明天见");
        EXPECT_EQ(platform::jsonText(frame["to"], "type"), c.toType);
        EXPECT_EQ(platform::jsonText(frame["to"], "id"), c.contact);
        // From the store, a sent text has no sender.
        ASSERT_TRUE(MainLoopWait::until([&] {
            return screen->messages().size() == 1 && screen->messages()[0].sendState == ChatKitMessage::Delivered;
        }));
        EXPECT_EQ(screen->messages()[0].sender, "");
        EXPECT_EQ(screen->messages()[0].sendState, ChatKitMessage::Delivered);
        ChatDetailDB().deleteWithName(c.contact, kConvLogin);
        server.socket().closeAll();
        ASSERT_TRUE(MainLoopWait::until([] { return !IMClient::sharedClient().hasConnection(); }));
    }
}

// However the keyboard goes down after messages were sent with it up (a tap on
// a message, a drag of the list, a send by the return key), the conversation
// ends at the bar: the last message sits on it, with no blank below (a tap
// left the offset the keyboard's inset allowed, some 190 points past the end).
TEST_F(ConversationScreenTest, HoweverTheKeyboardGoesTheLastMessageSitsOnTheBar)
{
    enum class Way { TapAMessage, DragTheList, SendByReturn };
    const struct {
        const char* what;
        Way way;
    } ways[] = {
        {"a tap on a message", Way::TapAMessage},
        {"a drag of the list", Way::DragTheList},
        {"a send by the return key", Way::SendByReturn},
    };
    ChatDetailDB store;
    store.createDataBase();
    for (int i = 0; i < 12; ++i)
        store.saveChatDetail(
            convRecord("receive", "2001", "", "收到的第" + std::to_string(i + 1) + "条", "txt", 1700000000 + i),
            kConvLogin);
    connect();
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    int sent = 0;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        auto screen = open(1, "2001");
        auto& field = *screen->inputView()->textView;
        auto& table = *screen->messageTableView();
        const auto sendOne = [&] {
            ASSERT_TRUE(ui_.tap(field));
            ui_.finishAnimations();
            ASSERT_TRUE(keyboard.isVisible());
            keyboard.type("发出的第" + std::to_string(++sent) + "条");
            ASSERT_TRUE(keyboard.pressReturn());
            ui_.runPending();
            ui_.finishAnimations();
            ui_.layout();
        };
        for (int i = 0; i < 3; ++i)
            sendOne();
        if (w.way == Way::SendByReturn) {
            sendOne();
        } else {
            ASSERT_TRUE(ui_.tap(field));
            ui_.finishAnimations();
            ASSERT_TRUE(keyboard.isVisible());
            ui_.layout();
            const auto last = ui_.find("发出的第" + std::to_string(sent) + "条");
            ASSERT_TRUE(last);
            if (w.way == Way::TapAMessage) {
                // On its bubble, whatever of it takes the touch.
                const platform::Rect shown = ui_.visibleRect(*last);
                ui_.tapAt({shown.midX(), shown.midY()});
            } else {
                UiMotion(ui_).drag(*last, 0, -30);
            }
            ui_.finishAnimations();
            ui_.layout();
        }
        EXPECT_FALSE(keyboard.isVisible());
        EXPECT_LE(table.contentOffset().y, table.maximumContentOffset().y + 0.5) << "scrolled past the end";
        const auto last = ui_.find("发出的第" + std::to_string(sent) + "条");
        ASSERT_TRUE(last);
        const platform::Rect bar = ui_.visibleRect(*screen->inputView());
        const double lastBottom = last->convertRectToView(last->bounds(), nullptr).maxY();
        EXPECT_LE(lastBottom, bar.y() + 0.5) << "the last message lies under the bar";
        EXPECT_GE(lastBottom, bar.y() - 40) << "a blank lies between the last message and the bar";
        EXPECT_NEAR(table.contentOffset().y, table.maximumContentOffset().y, 0.5);
    }
}

// The emoji board put away by a drag of the list, up or down: on every frame of
// the drag, the glide after it and the board's going, the part the desktop
// window draws again over what it showed gives the same picture as the whole
// window drawn anew.
TEST_F(ConversationScreenTest, TheEmojiBoardDraggedAwayLeavesNoOldPixelOnAnyFrame)
{
    ChatDetailDB store;
    store.createDataBase();
    for (int i = 0; i < 14; ++i)
        store.saveChatDetail(convRecord(i % 2 ? "receive" : "send", "2001", "",
                                 "第" + std::to_string(i + 1) + "条[微笑]", "txt", 1700000000 + i),
            kConvLogin);
    connect();
    constexpr double kScale = 2;
    const struct {
        const char* what;
        double step; // points the finger moves each frame
    } drags[] = {{"a drag down", 15}, {"a drag up", -15}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.what);
        auto screen = open(1, "2001");
        auto& window = ui_.window();
        ASSERT_TRUE(ui_.tap(*screen->inputView()->faceButton));
        ui_.finishAnimations();
        ASSERT_TRUE(platform::Keyboard::sharedKeyboard().isVisible());
        window.layoutIfNeeded();
        platform::ViewRenderer::Pixels shown = platform::ViewRenderer::renderPixels(window, kScale);
        platform::FrameDamage::Frame last = platform::FrameDamage::capture(window);
        int frame = 0, wrongFrames = 0;
        // One turn of the window's loop: it draws where the views changed.
        const auto draw = [&] {
            ++frame;
            window.layoutIfNeeded();
            platform::FrameDamage::Frame now = platform::FrameDamage::capture(window);
            const auto part = platform::FrameDamage::changed(last, now, window);
            if (!part) {
                shown = platform::ViewRenderer::renderPixels(window, kScale);
            } else if (!part->isEmpty()) {
                const auto piece = platform::ViewRenderer::renderWindowRegion(window, *part, kScale);
                for (int y = 0; y < piece.height; ++y)
                    for (int x = 0; x < piece.width; ++x)
                        shown.argb[std::size_t(piece.y + y) * std::size_t(shown.width) + std::size_t(piece.x + x)]
                            = piece.argb[std::size_t(y) * std::size_t(piece.width) + std::size_t(x)];
            }
            last = std::move(now);
            const platform::ViewRenderer::Pixels whole = platform::ViewRenderer::renderPixels(window, kScale);
            std::size_t old = 0;
            for (std::size_t i = 0; i < whole.argb.size(); ++i)
                old += shown.argb[i] != whole.argb[i];
            if (old > 0 && ++wrongFrames == 1)
                ADD_FAILURE() << "frame " << frame << ": " << old << " pixels differ from the whole window"
                              << (part ? ", drawn again " + part->toString() : "");
        };
        const platform::Rect list = ui_.visibleRect(*screen->messageTableView());
        platform::Point finger{list.midX(), list.y() + 150};
        ui_.touch(platform::TouchPhase::Began, finger);
        draw();
        for (int i = 0; i < 8; ++i) {
            finger.y += drag.step;
            ui_.touch(platform::TouchPhase::Moved, finger);
            ui_.advance(1.0 / 60);
            draw();
        }
        ui_.touch(platform::TouchPhase::Ended, finger);
        draw();
        // Three seconds of frames: the glide, the board's going and the list at rest.
        for (int i = 0; i < 180; ++i) {
            ui_.advance(1.0 / 60);
            draw();
        }
        EXPECT_FALSE(platform::Keyboard::sharedKeyboard().isVisible());
        EXPECT_EQ(wrongFrames, 0) << "of " << frame << " frames";
    }
}

TEST_F(ConversationScreenTest, AReceivedMessageIsOneNewRowAndMarksTheConversationRead)
{
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(convRecord("receive", "2001", "", "早上好", "txt", 1700000000), kConvLogin);
    connect();
    auto screen = open(1, "2001");
    EXPECT_EQ(rows(*screen), std::vector<std::string>{"早上好"});
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(IMClient::kChattingInUI));
    auto& table = *screen->messageTableView();
    ui_.layout();
    const auto shownBefore = table.cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0));
    ASSERT_NE(shownBefore, nullptr);

    // One for this conversation: one row more, below the row shown, which stays
    // as it was drawn. Then one for another: nothing changes here.
    server.push({{"type", "message"}, {"from", {{"id", 2001}, {"name", "王老师"}}}, {"content", "放学了"},
        {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "王老师"}});
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->messages().size() == 2; }));
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(table.cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)), shownBefore);
    server.push({{"type", "message"}, {"from", {{"id", 2002}, {"name", "李老师"}}}, {"content", "别的"},
        {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "李老师"}});
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2002").size() == 1; }));
    ui_.runPending();
    DatabaseQueue::shared().drain();
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"早上好", "放学了"}));
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    ui_.layout();
    EXPECT_TRUE(ui_.showing("放学了"));
    std::map<std::string, long long> unread;
    store.fetchRecentFriendChat(kConvLogin, [&](std::vector<ChatDetailInfo>& list) {
        for (const auto& row : list)
            unread[row.contact_id] = row.unread;
    });
    EXPECT_EQ(unread, (std::map<std::string, long long>{{"2001", 0}, {"2002", 1}}));
}

TEST_F(ConversationScreenTest, APictureIsUploadedThenItsAddressSent)
{
    connect();
    auto screen = open(1, "2001");
    screen->didSendPhoto(convPicture(), "王老师", 1700000000);
    ASSERT_EQ(screen->messages().size(), 1u);
    EXPECT_EQ(screen->messages()[0].sendState, ChatKitMessage::OnItsWay);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    const auto uploads = server.requests("/attachment/upload");
    ASSERT_EQ(uploads.size(), 1u);
    const Json frame = server.frames("send")[0];
    EXPECT_EQ(platform::jsonText(frame, "content_type"), "picture");
    EXPECT_EQ(platform::jsonText(frame, "content"), server.http().url("/files/pictures/1.jpg"));
    // The history now holds the stored picture in place of the one shown at once.
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 1 && screen->messages()[0].sendState == ChatKitMessage::Delivered;
    }));
    EXPECT_EQ(screen->messages()[0].thumbnailUrl, server.http().url("/files/pictures/1.jpg"));
    EXPECT_EQ(screen->messages()[0].sendState, ChatKitMessage::Delivered);
}

TEST_F(ConversationScreenTest, ATextWaitsForTheLoginAndAFailedUploadIsSentOnRetry)
{
    // Not logged in: the text waits as sending; the upload the server refuses fails.
    server.setUploadReply(LoopbackReply::text("busy", "text/plain", 500));
    IMClient::sharedClient().setImtoken(server.token()); // the token is there, the session not yet
    auto screen = open(1, "2001");
    screen->didSendPhoto(convPicture(), "王老师", 1700000000);
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 1
            && screen->messages()[0].sendState == ChatKitMessage::SendFailed;
    }));
    screen->chatmessageInputViewSend(*screen->inputView(), "在吗");
    ASSERT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(screen->messages()[1].sendState, ChatKitMessage::OnItsWay);
    EXPECT_TRUE(convStored("2001").empty());
    ui_.layout();
    EXPECT_EQ(ui_.findAll("!").size(), 1u);

    // The login sends the text; the picture goes once "!" is tapped.
    server.setUploadReply(LoopbackReply::json({{"result", "1"}, {"url", "http://files/p.jpg"}}));
    connect();
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "在吗");
    ui_.runPending();
    ui_.layout();
    ASSERT_TRUE(ui_.tap("!"));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 2; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[1], "content"), "http://files/p.jpg");
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 2; }));
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 2
            && std::all_of(screen->messages().begin(), screen->messages().end(),
                [](const ChatKitMessage& m) { return m.sendState == ChatKitMessage::Delivered; });
    }));
}

// The service refuses a text the person sent (its "send-failed" names the
// message): the row shows failed, with the service's reason under it, and is
// not in the history; its "!" sends it again, and once stored it shows sent.
TEST_F(ConversationScreenTest, AMessageTheServiceRefusesShowsFailedWithWhyAndIsSentAgainByItsMark)
{
    connect();
    auto screen = open(1, "2001");
    screen->chatmessageInputViewSend(*screen->inputView(), "明天见");
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 1; }));
    server.setAnswersSends(false);
    screen->chatmessageInputViewSend(*screen->inputView(), "请把作业带来");
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 2; }));
    server.setAnswersSends(true);
    const std::string id = platform::jsonText(server.frames("send")[1], "msg_id");
    server.push({{"type", "send-failed"}, {"desc", "今天发送的消息已达上限"}, {"msg_id", id}});
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 2
            && screen->messages()[1].sendState == ChatKitMessage::SendFailed;
    }));
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"明天见", "请把作业带来"}));
    EXPECT_EQ(screen->messages()[0].sendState, ChatKitMessage::Delivered);
    ui_.runPending();
    ui_.layout();
    EXPECT_TRUE(
        ui_.showing(std::string(MessageDisplayViewController::kRefusedPrefix) + "今天发送的消息已达上限"));
    EXPECT_EQ(ui_.findAll("!").size(), 1u);
    ASSERT_EQ(convStored("2001").size(), 1u) << "what the service refused is not in the history";

    ASSERT_TRUE(ui_.tap("!"));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 3; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[2], "content"), "请把作业带来");
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 2 && screen->messages()[1].sendState == ChatKitMessage::Delivered;
    }));
    ui_.runPending();
    ui_.layout();
    EXPECT_TRUE(
        ui_.notShowing(std::string(MessageDisplayViewController::kRefusedPrefix) + "今天发送的消息已达上限"));
    EXPECT_EQ(ui_.findAll("!").size(), 0u);
    EXPECT_EQ(convStored("2001").size(), 2u);
}

// The conversation is in time order, whatever state its messages are in: a
// message that failed at 03:49 sits above one sent at 04:18, a message received
// at 04:20 below both, and one still on its way at 04:25 below that, each
// showing its state; sent again, the failed one goes to the foot as a message
// of then. (The outbox's rows used to follow the whole history: the 04:18
// message sat above the 03:49 failure, and newer received messages landed
// above the failed block, out of view.)
TEST_F(ConversationScreenTest, SendingAndFailedMessagesSitInTheirPlaceByTheirTime)
{
    const double at0349 = 1700000000, at0418 = at0349 + 29 * 60, at0420 = at0349 + 31 * 60,
                 at0425 = at0349 + 36 * 60, at0430 = at0349 + 41 * 60;
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(convRecord("receive", "2001", "", "早上好", "txt", at0349 - 540), kConvLogin);
    connect();
    auto screen = open(1, "2001");
    server.setAnswersSends(false);

    platform::WallClock::set(at0349);
    screen->chatmessageInputViewSend(*screen->inputView(), "三点四十九分的");
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    server.push({{"type", "send-failed"}, {"desc", "今天发送的消息已达上限"},
        {"msg_id", platform::jsonText(server.frames("send")[0], "msg_id")}});
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 2 && screen->messages()[1].sendState == ChatKitMessage::SendFailed;
    }));

    platform::WallClock::set(at0418);
    server.setAnswersSends(true);
    screen->chatmessageInputViewSend(*screen->inputView(), "四点十八分的");
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 2; }));

    platform::WallClock::set(at0420);
    server.push({{"type", "message"}, {"from", {{"id", 2001}, {"name", "王老师"}}}, {"content", "四点二十分收到的"},
        {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "王老师"}});
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 3; }));

    platform::WallClock::set(at0425);
    server.setAnswersSends(false);
    screen->chatmessageInputViewSend(*screen->inputView(), "四点二十五分的");
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 3; }));
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->messages().size() == 5; }));
    ui_.runPending();
    ui_.layout();

    // What the person sees, top to bottom: each bubble in its place, each with its state.
    const std::vector<std::string> order{"早上好", "三点四十九分的", "四点十八分的", "四点二十分收到的", "四点二十五分的"};
    EXPECT_EQ(rows(*screen), order);
    std::vector<int> states;
    for (const auto& m : screen->messages())
        states.push_back(m.sendState);
    EXPECT_EQ(states,
        (std::vector<int>{ChatKitMessage::Delivered, ChatKitMessage::SendFailed,
            ChatKitMessage::Delivered, ChatKitMessage::Delivered, ChatKitMessage::OnItsWay}));
    double above = -1;
    for (const auto& text : order) {
        SCOPED_TRACE(text);
        const auto bubble = ui_.find(text);
        ASSERT_NE(bubble, nullptr) << "on screen";
        const double top = ui_.visibleRect(*bubble).y();
        EXPECT_GT(top, above) << "below the one before";
        above = top;
    }
    const auto reason = ui_.find(std::string(MessageDisplayViewController::kRefusedPrefix) + "今天发送的消息已达上限");
    ASSERT_NE(reason, nullptr);
    EXPECT_LT(ui_.visibleRect(*reason).y(), ui_.visibleRect(*ui_.find("四点十八分的")).y())
        << "the failure's reason under its own bubble, above the next message";
    EXPECT_EQ(ui_.findAll("!").size(), 1u);
    saveScreenshot("chat-conversation-in-time-order.png");

    // Sent again at 04:30, the failed one is a message of then: at the foot, once stored.
    platform::WallClock::set(at0430);
    server.setAnswersSends(true);
    ASSERT_TRUE(ui_.tap("!"));
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 4; }));
    ASSERT_TRUE(MainLoopWait::until([&] { return rows(*screen).back() == "三点四十九分的"; }));
    EXPECT_EQ(rows(*screen),
        (std::vector<std::string>{"早上好", "四点十八分的", "四点二十分收到的", "四点二十五分的", "三点四十九分的"}));
    EXPECT_EQ(screen->messages().back().sendState, ChatKitMessage::Delivered);
    EXPECT_EQ(screen->messages()[3].sendState, ChatKitMessage::OnItsWay) << "not answered for yet";
}

// A picture that failed yesterday, forty messages ago, sits in its place above
// them: the conversation opens on its newest page without it, and the page
// before brings it. Sent again by its "!", it is a message of now: it goes to
// the foot of the list, stays there once stored, and goes out stamped with the
// time it went.
TEST_F(ConversationScreenTest, AMessageFailedLongAgoSitsInItsPlaceAndSentAgainGoesToTheFoot)
{
    const double yesterday = 1700000000;
    const double today = yesterday + 86400;
    server.setUploadReply(LoopbackReply::text("busy", "text/plain", 500));
    connect();
    platform::WallClock::set(yesterday);
    auto screen = open(1, "2001");
    screen->didSendPhoto(convPicture(), "王老师", yesterday);
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 1
            && screen->messages()[0].sendState == ChatKitMessage::SendFailed;
    }));

    // Forty messages come while the chat is closed; the next day it is opened again.
    ChatDetailDB store;
    for (int i = 0; i < 40; ++i)
        store.saveChatDetail(convRecord("receive", "2001", "", "第" + std::to_string(i) + "条", "txt",
                                 yesterday + 600 + 60 * i),
            kConvLogin);
    platform::WallClock::set(today);
    screen = open(1, "2001");
    ASSERT_EQ(screen->messages().size(), size_t(ChatDetailDB::kPageSize));
    EXPECT_EQ(rows(*screen).front(), "第10条");
    EXPECT_EQ(rows(*screen).back(), "第39条");
    auto& table = *screen->messageTableView();
    UiMotion motion(ui_);
    // Pulled at the top, as a person scrolls up to it.
    for (int drags = 0; drags < 20 && !screen->loadingMoreMessage(); ++drags)
        motion.drag(table, 0, 300);
    ASSERT_TRUE(screen->loadingMoreMessage());
    ui_.finishAnimations();
    ui_.advance(MessageDisplayViewController::kLoadMoreDelay + 0.1);
    ASSERT_EQ(screen->messages().size(), 41u);
    EXPECT_EQ(rows(*screen).front(), "[图片]") << "the failed picture in its place, before the forty";
    EXPECT_EQ(screen->messages().front().sendState, ChatKitMessage::SendFailed);
    EXPECT_EQ(rows(*screen)[1], "第0条");

    server.setUploadReply(LoopbackReply::json({{"result", "1"}, {"url", "http://files/p.jpg"}}));
    table.setContentOffset({0, -table.contentInset().top});
    ui_.runPending();
    ui_.layout();
    ASSERT_TRUE(ui_.tap("!"));
    EXPECT_EQ(rows(*screen).back(), "[图片]") << "sent again, it is a message of now";
    EXPECT_EQ(rows(*screen).front(), "第0条");
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    ASSERT_TRUE(MainLoopWait::until(
        [&] { return screen->messages().back().sendState == ChatKitMessage::Delivered; }));
    ui_.runPending();
    ui_.layout();
    ASSERT_EQ(screen->messages().size(), 41u);
    EXPECT_EQ(rows(*screen).back(), "[图片]");
    EXPECT_EQ(rows(*screen).front(), "第0条");
    EXPECT_TRUE(ui_.showing("第39条"));
    const auto stored = convStored("2001");
    ASSERT_EQ(stored.size(), 41u);
    const auto sent = std::find_if(
        stored.begin(), stored.end(), [](const ChatDetailInfo& r) { return r.content_type == "picture"; });
    ASSERT_NE(sent, stored.end());
    EXPECT_EQ(sent->timestamp, TimeHelper::convertDateToTimestamp(today));
    saveScreenshot("chat-conversation-resent.png");
}

TEST_F(ConversationScreenTest, APictureWhoseUploadEndsAfterTheScreenIsGoneIsStillSentAndStored)
{
    connect();
    ASSERT_TRUE(MainLoopWait::until([&] { return server.requests("/group/checkgrouplist").size() == 1; }));
    ConvGate gate;
    server.http().route("POST", "/attachment/upload", [&gate](const testsupport::RecordedRequest&) {
        gate.arrived = true;
        gate.wait();
        return LoopbackReply::json({{"result", "1"}, {"url", "http://files/late.jpg"}});
    });
    {
        auto screen = open(1, "2001");
        screen->didSendPhoto(convPicture(), "王老师", 1700000000);
        ASSERT_TRUE(MainLoopWait::until([&] { return gate.arrived.load(); }));
        // The conversation is closed and gone while the upload runs.
        navigation->setViewControllers({std::make_shared<platform::ViewController>()}, false);
        ui_.finishAnimations();
    }
    gate.release();
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "http://files/late.jpg");
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 1; }));
    const auto stored = convStored("2001");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].content_type, "picture");
    // Opened again, the conversation shows it as sent.
    auto again = open(1, "2001");
    ASSERT_EQ(again->messages().size(), 1u);
    EXPECT_EQ(again->messages()[0].thumbnailUrl, "http://files/late.jpg");
    EXPECT_EQ(again->messages()[0].sendState, ChatKitMessage::Delivered);
}

TEST_F(ConversationScreenTest, ATextWaitingAcrossARefusedLoginIsStillOnItsWayAndGoesOutAtTheLogin)
{
    {
        auto screen = open(1, "2001");
        screen->chatmessageInputViewSend(*screen->inputView(), "收到请回复");
        // The chat server refuses the session's token: the alert says the text goes
        // out after the login, and the text keeps waiting for it.
        IMClient::sharedClient().setImtoken("stale");
        IMClient::sharedClient().LoginIMServer();
        ASSERT_TRUE(MainLoopWait::until([&] { return ui_.topAlert() != nullptr; }));
        ASSERT_TRUE(ui_.answerAlert("确定"));
        ASSERT_EQ(screen->messages().size(), 1u);
        EXPECT_EQ(screen->messages()[0].sendState, ChatKitMessage::OnItsWay);
        navigation->setViewControllers({std::make_shared<platform::ViewController>()}, false);
        ui_.finishAnimations();
    }
    auto again = open(1, "2001");
    ASSERT_EQ(again->messages().size(), 1u);
    EXPECT_EQ(again->messages()[0].text, "收到请回复");
    EXPECT_EQ(again->messages()[0].sendState, ChatKitMessage::OnItsWay);
    ui_.layout();
    saveScreenshot("chat-conversation-waiting.png");
    connect();
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 1; }));
    ASSERT_TRUE(MainLoopWait::until([&] {
        return again->messages().size() == 1 && again->messages()[0].sendState == ChatKitMessage::Delivered;
    }));
}

TEST_F(ConversationScreenTest, AVoiceRecordingIsUploadedSentAndRemoved)
{
    // Half a second of sound from the stand-in microphone, held to talk.
    auto source = std::make_shared<platform::MemoryAudioSource>();
    platform::AudioHardware::setInput(source);
    platform::AudioHardware::setOutput(platform::MemoryAudioOutput::make());
    connect();
    auto screen = open(1, "2001");
    screen->didStartRecordingVoiceAction();
    std::vector<std::int16_t> sound(4000, 1200);
    source->append(sound);
    ASSERT_TRUE(MainLoopWait::until([&] { return source->consumed() == sound.size(); }));
    ui_.advance(0.5);
    const std::string file = RecorderManager::sharedManager().filename();
    screen->didFinishRecoingVoiceAction();
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    const auto uploads = server.requests("/attachment/upload");
    ASSERT_EQ(uploads.size(), 1u);
    bool named = false;
    for (const auto& part : uploads[0].parts)
        named = named
            || (part.name == "file" && part.fileName == "audio.spx" && part.content.rfind("OggS", 0) == 0);
    EXPECT_TRUE(named);
    const std::string content = server.http().url("/files/voice/1.spx");
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "0.5," + content);
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content_type"), "audio");
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 1; }));
    EXPECT_FALSE(std::filesystem::exists(file));
    // The list shows the stored row, whose sender is the contact id.
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 1 && screen->messages()[0].sendState == ChatKitMessage::Delivered;
    }));
    EXPECT_EQ(screen->messages()[0].voicePath, "0.5," + content);
    EXPECT_EQ(screen->messages()[0].sender, "2001");
    RecorderManager::sharedManager().setDelegate({});
    platform::AudioHardware::useDevices();
}

// The program ends while a finger still holds the talk button: what was
// recorded is neither kept nor sent, now or by the outbox at the next start.
TEST_F(ConversationScreenTest, ARecordingStillHeldWhenTheProgramEndsIsThrownAway)
{
    auto source = std::make_shared<platform::MemoryAudioSource>();
    platform::AudioHardware::setInput(source);
    platform::AudioHardware::setOutput(platform::MemoryAudioOutput::make());
    connect();
    auto screen = open(1, "2001");
    auto bar = screen->inputView();
    ASSERT_TRUE(ui_.tap(*bar->voiceButton));
    ui_.finishAnimations();
    const platform::Rect talk = ui_.visibleRect(*bar->talkButton);
    ui_.touch(platform::TouchPhase::Began, {talk.midX(), talk.midY()});
    ASSERT_TRUE(RecorderManager::sharedManager().isRecording());
    std::vector<std::int16_t> sound(8000, 1200);
    source->append(sound);
    ASSERT_TRUE(MainLoopWait::until([&] { return source->consumed() == sound.size(); }));
    ui_.advance(1);
    const std::string file = RecorderManager::sharedManager().filename();

    ProgramEnd::letGo();
    platform::RunLoop::main().runUntilIdle();
    DatabaseQueue::shared().drain();
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(platform::AppPaths::documents() + "/voice"))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_TRUE(server.requests("/attachment/upload").empty());
    EXPECT_TRUE(server.frames("send").empty());
    EXPECT_TRUE(convStored("2001").empty());
    platform::AudioHardware::useDevices();
}

TEST_F(ConversationScreenTest, AFailedVoiceUploadKeepsTheRecording)
{
    server.setUploadReply(LoopbackReply::json({{"result", "0"}}));
    connect();
    auto screen = open(1, "2001");
    const std::string file = platform::AppPaths::tmp() + "/1700000001.spx";
    std::filesystem::create_directories(platform::AppPaths::tmp());
    platform::FileSystem::writeAtomically(file, "OggS-voice");
    screen->recordingFinishedWithFileName(file, 2);
    ASSERT_TRUE(MainLoopWait::until([&] {
        return screen->messages().size() == 1
            && screen->messages()[0].sendState == ChatKitMessage::SendFailed;
    }));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(server.frames("send").empty());
    EXPECT_TRUE(convStored("2001").empty());
}

TEST_F(ConversationScreenTest, TimeLinesSplitRowsMoreThanFiveMinutesApart)
{
    ChatDetailDB store;
    store.createDataBase();
    // 300 s after the first: no line; 301 s after that: a line.
    for (long long at : {1700000000LL, 1700000300LL, 1700000601LL})
        store.saveChatDetail(convRecord("receive", "2001", "", std::to_string(at), "txt", at), kConvLogin);
    auto screen = open(1, "2001");
    std::vector<bool> lines;
    for (int row = 0; row < 3; ++row)
        lines.push_back(screen->shouldDisplayTimestampForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
    EXPECT_EQ(lines, (std::vector<bool>{true, false, true}));
}

// A received message of a megabyte (an older store, another server or a peer
// sends what it likes): the row is measured and drawn from the message cut to
// what a bubble shows, before its emoji codes are looked for, whatever its
// shape; the store and the record a copy or a forward reads keep it whole. The
// list opens and scrolls both ways.
TEST_F(ConversationScreenTest, AMegabyteReceivedMessageIsMeasuredAndShownCut)
{
    const std::pair<const char*, const char*> shapes[]
        = {{"openers without a close", "(#"}, {"emoji codes", "(#呵呵)"}, {"brackets", "["}};
    for (const auto& [name, unit] : shapes) {
        SCOPED_TRACE(name);
        std::string message;
        while (message.size() < 1024 * 1024)
            message += unit;
        ChatDetailDB store;
        store.createDataBase();
        store.saveChatDetail(convRecord("receive", "2001", "", "早上好", "txt", 1700000000), kConvLogin);
        store.saveChatDetail(convRecord("receive", "2001", "", message, "txt", 1700000001), kConvLogin);
        store.saveChatDetail(convRecord("send", "2001", "", "收到", "txt", 1700000002), kConvLogin);
        auto screen = open(1, "2001");
        ASSERT_EQ(screen->messages().size(), 3u);
        EXPECT_EQ(screen->messages()[1].text, message) << "the record keeps the whole message";
        auto& table = *screen->messageTableView();
        ui_.layout();

        // What is measured and drawn is the cut text.
        const std::string shown = QVMessageBubbleView::shownText(message);
        EXPECT_LE(platform::Utf16::length(shown), QVMessageBubbleView::kMaxShownLength);
        EXPECT_EQ(shown, ShownText::cut(message, QVMessageBubbleView::kMaxShownLength));
        ChatKitMessage cut = screen->messages()[1];
        cut.text = shown;
        const platform::IndexPath row = platform::IndexPath::forRow(1, 0);
        EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(table, row),
            QVMessageTableViewCell::calculateCellHeightWithMessage(
                cut, screen->shouldDisplayTimestampForRowAtIndexPath(row)));
        EXPECT_EQ(QVMessageBubbleView::getBubbleFrameWithMessage(screen->messages()[1]),
            QVMessageBubbleView::getBubbleFrameWithMessage(cut));

        // Read through to the end and back by finger: the rows are drawn, the
        // long bubble's text view holding the cut text only.
        EXPECT_TRUE(UiMotion(ui_).scrollToEndAndBack(table));
        EXPECT_TRUE(ui_.showing("早上好"));
        bool drawn = false;
        for (const auto& view : ui_.allOfType<GlintTextView>()) {
            EXPECT_LE(platform::Utf16::length(view->text()), QVMessageBubbleView::kMaxShownLength);
            drawn = drawn || view->text() == shown;
        }
        EXPECT_TRUE(drawn) << "the long bubble is on screen with its cut text";
        EXPECT_EQ(convStored("2001")[1].content, message) << "the store keeps the whole message";
        ChatDetailDB().deleteWithName("2001", kConvLogin);
        DatabaseQueue::shared().drain();
    }
}

// A NUL in a received message is a character like any other: the message is
// stored and shown whole, and its bubble measures as the same text with another
// control character in the NUL's place (it measured 14, 33 or 1,142 points on
// identical runs, the layout cut at the NUL and read past its attributes).
TEST_F(ConversationScreenTest, AReceivedMessageHoldingANulIsStoredShownAndMeasuredWhole)
{
    std::string message, withControl;
    for (int i = 0; i < 3; ++i) {
        message += " " + std::string(1, '\0') + std::string(1000, 'y');
        withControl += " \x01" + std::string(1000, 'y');
    }
    connect();
    auto screen = open(1, "2001");
    server.push({{"type", "message"}, {"from", {{"id", 2001}, {"name", "王老师"}}}, {"content", message},
        {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "王老师"}});
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->messages().size() == 1; }));
    EXPECT_EQ(screen->messages()[0].text, message);
    ASSERT_TRUE(MainLoopWait::until([&] { return convStored("2001").size() == 1; }));
    EXPECT_EQ(convStored("2001")[0].content, message);
    ChatKitMessage control = screen->messages()[0];
    control.text = withControl;
    const platform::Size bubble = QVMessageBubbleView::getBubbleFrameWithMessage(screen->messages()[0]);
    EXPECT_EQ(bubble, QVMessageBubbleView::getBubbleFrameWithMessage(control));
    EXPECT_EQ(bubble, QVMessageBubbleView::getBubbleFrameWithMessage(screen->messages()[0]));
    ui_.layout();
    bool drawn = false;
    for (const auto& view : ui_.allOfType<GlintTextView>())
        drawn = drawn || view->text() == QVMessageBubbleView::shownText(message);
    EXPECT_TRUE(drawn) << "the bubble is on screen with the message's text";
    saveScreenshot("chat-nul-message.png");
}

// A received text's bubble holds every line of it, at the width of its widest
// line as drawn: a message that begins with a line end (its text view had no
// width, and showed nothing), one whose first line is short (every line was
// drawn in that line's column), and emoticons, drawn as pictures (the bubble
// was as wide as their codes as text).
TEST_F(ConversationScreenTest, ABubbleHoldsEveryLineOfItsMessageAtItsWidestLine)
{
    const struct {
        std::string text;
        std::size_t lines;
    } cases[] = {
        {"\n明天九点开家长会", 2},
        {"老师好\n明天九点开家长会", 2},
        {"老师好\r\n明天九点\n开家长会", 3},
        {"好的[微笑][微笑][微笑]谢谢", 1},
        {"[色][得意]收到，谢谢老师[微笑]", 1},
    };
    ChatDetailDB store;
    store.createDataBase();
    long long at = 1700000000;
    for (const auto& c : cases)
        store.saveChatDetail(convRecord("receive", "2001", "", c.text, "txt", ++at), kConvLogin);
    auto screen = open(1, "2001");
    ASSERT_EQ(screen->messages().size(), std::size(cases));
    ui_.layout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::shared_ptr<GlintTextView> shown;
        for (const auto& view : ui_.allOfType<GlintTextView>())
            if (view->text() == c.text)
                shown = view;
        ASSERT_TRUE(shown) << "the bubble is on screen";
        const double width = shown->bounds().width();
        EXPECT_EQ(shown->lines().size(), c.lines) << "view " << width << " wide";
        std::size_t held = 0;
        for (const auto& placed : shown->lines())
            held += placed.range.length;
        EXPECT_EQ(held, shown->drawnText().length()) << "every character is on a line";
        EXPECT_GT(width, 0);
        EXPECT_LE(shown->widestLine(), width + 0.5) << "every line inside the text view";
        EXPECT_LE(width, std::ceil(shown->widestLine()) + 0.5) << "the bubble is as wide as its widest line";
        for (const auto& picture : shown->pictureViews())
            EXPECT_LE(picture->frame().maxX(), width + 0.5) << "every picture inside the text view";
    }
    saveScreenshot("chat-bubble-lines");
    ChatDetailDB().deleteWithName("2001", kConvLogin);
    DatabaseQueue::shared().drain();
}

// A conversation of a message or two opens with its first message right below
// the navigation bar: the band where an older page loads stands there only
// while there is one, and goes once the pull finds none.
TEST_F(ConversationScreenTest, AShortConversationShowsItsFirstMessageRightBelowTheBar)
{
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> messages; // action, text
    } cases[] = {
        {"one received", {{"receive", "明天九点开家长会"}}},
        {"one sent", {{"send", "收到，谢谢老师"}}},
        {"one of each", {{"receive", "明天九点开家长会"}, {"send", "收到，谢谢老师"}}},
    };
    ChatDetailDB store;
    store.createDataBase();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        long long at = 1700000000;
        for (const auto& [action, text] : c.messages)
            store.saveChatDetail(convRecord(action, "2001", "", text, "txt", ++at), kConvLogin);
        auto screen = open(1, "2001");
        ui_.layout();
        const auto text = ui_.find(c.messages.front().second);
        ASSERT_TRUE(text) << "the first message is on screen";
        const QVMessageBubbleView* bubble = nullptr;
        const platform::View* row = nullptr;
        for (const platform::View* up = text.get(); up; up = up->superview()) {
            if (!bubble)
                bubble = dynamic_cast<const QVMessageBubbleView*>(up);
            if (!row && dynamic_cast<const QVMessageTableViewCell*>(up))
                row = up;
        }
        ASSERT_TRUE(bubble && row);
        const double barBottom = ui_.visibleRect(*navigation->navigationBar()).maxY();
        const platform::Rect shownBubble = ui_.visibleRect(bubble->bubbleImageView());
        const platform::Rect shownRow = row->convertRectToView(row->bounds(), nullptr);
        EXPECT_NEAR(shownRow.y(), barBottom, 0.5) << "an empty band lies between the bar and the first row";
        EXPECT_GE(shownBubble.y(), barBottom - 0.5) << "the first bubble is under the bar";
        const platform::View& picture = bubble->bubbleImageView();
        EXPECT_NEAR(shownBubble.y() - barBottom, picture.convertRectToView(picture.bounds(), row).y(), 0.5)
            << "the first bubble lies lower than its row puts it";
        if (c.messages.size() == 2)
            saveScreenshot("chat-short-conversation.png");
        // A pull at the top finds nothing older and leaves the list as it was.
        UiMotion(ui_).drag(*text, 0, 80);
        ui_.finishAnimations();
        ui_.advance(MessageDisplayViewController::kLoadMoreDelay + 0.1);
        ui_.finishAnimations();
        ui_.layout();
        EXPECT_NEAR(row->convertRectToView(row->bounds(), nullptr).y(), barBottom, 0.5)
            << "after a pull at the top";
        EXPECT_EQ(screen->messages().size(), c.messages.size());
        ChatDetailDB().deleteWithName("2001", kConvLogin);
        DatabaseQueue::shared().drain();
    }
}

TEST_F(ConversationScreenTest, StoredRecordsBecomeRowsAndUnknownKindsAreSkipped)
{
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(
        convRecord("send", "2001", "", "2.5,http://h/v.spx", "audio", 1700000000), kConvLogin);
    store.saveChatDetail(convRecord("receive", "2001", "", "no-comma", "audio", 1700000001), kConvLogin);
    store.saveChatDetail(convRecord("receive", "2001", "", "x", "video", 1700000002), kConvLogin);
    store.saveChatDetail(
        convRecord("receive", "2001", "", "http://h/p.jpg", "picture", 1700000003), kConvLogin);
    auto screen = open(1, "2001");
    ASSERT_EQ(screen->messages().size(), 2u);
    const auto& voice = screen->messages()[0];
    EXPECT_EQ(voice.messageMediaType, ChatKitMessage::Voice);
    EXPECT_EQ(voice.voiceDuration, "2.5");
    EXPECT_EQ(voice.sender, "2001");
    EXPECT_EQ(voice.bubbleMessageType, ChatKitMessage::Sending);
    const auto& picture = screen->messages()[1];
    EXPECT_EQ(picture.thumbnailUrl, "http://h/p.jpg");
    EXPECT_EQ(picture.sender, "王老师");
    EXPECT_EQ(picture.bubbleMessageType, ChatKitMessage::Receiving);
}

TEST_F(ConversationScreenTest, DeletingAConversationRemovesOnlyItsRecords)
{
    // A group's rows, or a person's one-to-one rows: his messages in the group stay.
    struct Case {
        int type;
        const char* contact;
        const char* shown;
        const char* kept;
    };
    for (const Case& c : {Case{0, "88", "群消息", "私聊"}, Case{1, "2001", "私聊", "群消息"}}) {
        SCOPED_TRACE(c.shown);
        ChatDetailDB store;
        store.createDataBase();
        store.saveChatDetail(convRecord("receive", "2001", "88", "群消息", "txt", 1700000000), kConvLogin);
        store.saveChatDetail(convRecord("receive", "2001", "", "私聊", "txt", 1700000001), kConvLogin);
        auto screen = open(c.type, c.contact);
        EXPECT_EQ(rows(*screen), std::vector<std::string>{c.shown});
        if (c.type == 0) {
            screen->onActiveSheet();
            ASSERT_TRUE(ui_.answerActionSheet("删除该对话"));
        } else {
            screen->onDelete();
        }
        ASSERT_NE(ui_.topAlert(), nullptr);
        EXPECT_EQ(ui_.topAlert()->message(), "确定删除该聊天以及所有聊天记录?");
        ASSERT_TRUE(ui_.answerAlert("确定"));
        DatabaseQueue::shared().drain();
        const auto left = convStored("2001");
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].content, c.kept);
        EXPECT_TRUE(screen->messages().empty());
        ChatDetailDB().deleteWithName("2001", kConvLogin);
        ChatDetailDB().deleteWithGrupid("88");
    }
}

// A delete confirmed after another user signed in (the alert stood through the
// switch) deletes nothing, of either user.
TEST_F(ConversationScreenTest, ADeleteConfirmedAfterASwitchDeletesNothing)
{
    const char* const next = "13800000002";
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(convRecord("receive", "2001", "", "甲的", "txt", 1700000000), kConvLogin);
    store.saveChatDetail(convRecord("receive", "2001", "", "乙的", "txt", 1700000001), next);
    auto screen = open(1, "2001");
    screen->onDelete();
    ASSERT_NE(ui_.topAlert(), nullptr);
    UserScope::endSession();
    platform::UserDefaults::standard().setString("login_name", next);
    ASSERT_TRUE(ui_.answerAlert("确定"));
    DatabaseQueue::shared().drain();
    EXPECT_EQ(ChatDetailDB().findWithName("2001", kConvLogin).size(), 1u);
    EXPECT_EQ(ChatDetailDB().findWithName("2001", next).size(), 1u);
}

TEST_F(ConversationScreenTest, LeavingClearsTheFlagAndStopsReloading)
{
    auto screen = open(0, "88");
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(IMClient::kChattingInGroupUI));
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    ui_.finishAnimations();
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(IMClient::kChattingInGroupUI));
    ChatDetailDB store;
    store.saveChatDetail(convRecord("receive", "2001", "88", "后来的", "txt", 1700000000), kConvLogin);
    platform::NotificationCenter::defaultCenter().post(IMClient::kReloadMsgList);
    EXPECT_TRUE(screen->messages().empty());
    // Coming back loads the history again.
    navigation->popViewController(false);
    ui_.finishAnimations();
    EXPECT_EQ(rows(*screen), std::vector<std::string>{"后来的"});
}

// However long the history, the screen opens on its newest page, scrolled to
// the newest message; scrolling up to the top brings the page before after a
// second, above the rows in view (which stay where they were on screen), until
// the first message is there. Every message once, in order.
TEST_F(ConversationScreenTest, ALongHistoryOpensOnItsNewestMessagesAndScrollingUpBringsAllTheOlderOnes)
{
    ChatDetailDB store;
    store.createDataBase();
    const int total = 2 * ChatDetailDB::kPageSize + 12;
    std::vector<ChatDetailInfo> records;
    std::vector<std::string> everything;
    for (int i = 0; i < total; ++i) {
        // Five messages to a second, so that pages end inside a second; another
        // conversation's message between each.
        records.push_back(convRecord(i % 2 ? "receive" : "send", "2001", "", "第" + std::to_string(i) + "条", "txt",
            1700000000 + i / 5));
        records.push_back(convRecord("receive", "2002", "", "别人的", "txt", 1700000000 + i / 5));
        everything.push_back("第" + std::to_string(i) + "条");
    }
    ASSERT_TRUE(store.saveChatDetails(records, kConvLogin));
    auto screen = open(1, "2001");
    ui_.layout();
    const std::vector<std::string> newest(everything.end() - ChatDetailDB::kPageSize, everything.end());
    EXPECT_EQ(rows(*screen), newest);
    EXPECT_TRUE(ui_.showing("第" + std::to_string(total - 1) + "条"));
    EXPECT_FALSE(ui_.shows(newest.front()));

    auto& table = *screen->messageTableView();
    UiMotion motion(ui_);
    std::vector<size_t> lengths;
    for (int pulls = 0; pulls < 40 && !screen->holdsOldestMessage(); ++pulls) {
        motion.drag(table, 0, 300);
        if (!screen->loadingMoreMessage())
            continue;
        // The first row, in view at the top, stays at the same place on screen
        // when the page comes above it (its foot: its time line may go).
        ui_.finishAnimations();
        const std::string top = rows(*screen).front();
        const size_t length = screen->messages().size();
        const auto onScreen = [&table](size_t row) {
            return table.rectForRowAtIndexPath(platform::IndexPath::forRow(static_cast<int>(row), 0)).maxY()
                - table.contentOffset().y;
        };
        const double before = onScreen(0);
        ui_.advance(0.9);
        EXPECT_EQ(rows(*screen).front(), top) << "the page waits a second";
        ui_.advance(0.2);
        EXPECT_FALSE(screen->loadingMoreMessage());
        lengths.push_back(screen->messages().size());
        const size_t moved = screen->messages().size() - length;
        EXPECT_EQ(rows(*screen)[moved], top);
        EXPECT_EQ(onScreen(moved), before);
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{2 * ChatDetailDB::kPageSize, size_t(total)}));
    EXPECT_EQ(rows(*screen), everything);
    // All there: pulling again asks for nothing more.
    table.setContentOffset({0, 0});
    table.setContentOffset({0, 20});
    EXPECT_FALSE(screen->loadingMoreMessage());
    table.setContentOffset({0, -table.contentInset().top});
    ui_.layout();
    EXPECT_TRUE(ui_.showing("第0条"));
    saveScreenshot("chat-conversation-oldest.png");
}

// Pages of long received messages: opening the conversation measures the rows
// it shows (the newest, and those the first reload showed at the top), not the
// page; a page of older ones put in above is measured only as far as a scroll
// brings it into view.
TEST_F(ConversationScreenTest, OpeningAndLoadingPagesOfLongMessagesMeasuresTheRowsShown)
{
    std::string text;
    while (platform::Utf16::length(text) < QVMessageBubbleView::kMaxShownLength - 10)
        text += "(#";
    ChatDetailDB store;
    store.createDataBase();
    std::vector<ChatDetailInfo> records;
    for (int i = 0; i < 2 * ChatDetailDB::kPageSize; ++i)
        records.push_back(convRecord("receive", "2001", "", text + std::to_string(i), "txt", 1700000000 + i));
    ASSERT_TRUE(store.saveChatDetails(records, kConvLogin));
    auto screen = open(1, "2001");
    ui_.layout();
    auto& table = *screen->messageTableView();
    ASSERT_EQ(screen->messages().size(), std::size_t(ChatDetailDB::kPageSize));
    const auto shown = [&table] { return table.indexPathsForVisibleRows().size(); };
    // A long row is taller than the screen: one or two rows show at either end.
    EXPECT_LE(shown(), 2u);
    EXPECT_LE(table.measuredRowCount(), 2 * shown() + 1);
    const auto visible = table.indexPathsForVisibleRows();
    EXPECT_NE(std::find(visible.begin(), visible.end(), platform::IndexPath::forRow(ChatDetailDB::kPageSize - 1, 0)),
        visible.end())
        << "opened at the newest";

    UiMotion motion(ui_);
    for (int pulls = 0; pulls < 400 && !screen->loadingMoreMessage(); ++pulls)
        motion.drag(table, 0, 300);
    ASSERT_TRUE(screen->loadingMoreMessage());
    ui_.finishAnimations();
    const std::size_t measuredBefore = table.measuredRowCount();
    ui_.advance(1.1);
    ASSERT_EQ(screen->messages().size(), std::size_t(2 * ChatDetailDB::kPageSize));
    ui_.layout();
    // The page came in above the rows in view: of its rows, those a scroll
    // brought into view (none unless the list rested at its top) are measured.
    EXPECT_LE(table.measuredRowCount(), measuredBefore + shown());
}

// However the top is reached, a pull there brings the page before: a quick
// pull whose steps pass the header in one move, a pull from the list resting at
// its top (below the bar, where no scrolling crosses the header again), a slow
// drag and a pull held past the page's second alike. The row that was first
// stays where it was on screen once the list rests.
TEST_F(ConversationScreenTest, EveryPullAtTheTopBringsThePageBeforeAndKeepsThePlace)
{
    ChatDetailDB store;
    store.createDataBase();
    const int total = 5 * ChatDetailDB::kPageSize;
    for (int i = 0; i < total; ++i)
        store.saveChatDetail(convRecord(i % 2 ? "receive" : "send", "2001", "",
                                 "第" + std::to_string(i) + "条", "txt", 1700000000 + 60 * i),
            kConvLogin);
    auto screen = open(1, "2001");
    auto& table = *screen->messageTableView();
    ui_.layout();
    const double top = -table.contentInset().top;
    const struct {
        const char* motion;
        double from; // the offset the pull starts at, from the top at rest
        double pull;
        int steps;
        bool held; // the finger stays down until the page has come, then moves on
    } pulls[] = {
        {"a quick pull from just below the header", 180, 300, 2, false},
        {"a pull from rest at the top", 0, 120, 6, false},
        {"a slow drag through the header", 200, 320, 40, false},
        {"a pull held past the page's second", 0, 80, 4, true},
    };
    UiMotion motion(ui_);
    size_t length = screen->messages().size();
    for (const auto& pull : pulls) {
        SCOPED_TRACE(pull.motion);
        // The rows at the top measured, as they are once the list rests there
        // (the rows of a page loaded before stand at estimates until in view).
        table.setContentOffset({0, top});
        ui_.layout();
        const double before = table.rectForRowAtIndexPath(platform::IndexPath::forRow(0, 0)).maxY() - top;
        table.setContentOffset({0, top + pull.from});
        ui_.layout();
        const std::string first = rows(*screen).front();
        const auto onScreen = [&table](size_t row) {
            return table.rectForRowAtIndexPath(platform::IndexPath::forRow(static_cast<int>(row), 0)).maxY()
                - table.contentOffset().y;
        };
        // `before`: where the first row's foot is with the list at rest at its
        // top, where every pull here goes back to.
        if (pull.held) {
            auto& window = ui_.window();
            const platform::Point finger = motion.centreOf(table);
            window.sendTouch(platform::TouchPhase::Began, finger);
            for (int step = 1; step <= pull.steps; ++step)
                window.sendTouch(
                    platform::TouchPhase::Moved, {finger.x, finger.y + pull.pull * step / pull.steps});
            ASSERT_TRUE(screen->loadingMoreMessage()) << "the pull asked for nothing";
            ui_.advance(MessageDisplayViewController::kLoadMoreDelay + 0.5);
            window.sendTouch(platform::TouchPhase::Moved, {finger.x, finger.y + pull.pull + 10});
            window.sendTouch(platform::TouchPhase::Ended, {finger.x, finger.y + pull.pull + 10});
        } else {
            motion.drag(table, 0, pull.pull, pull.steps);
        }
        ui_.finishAnimations();
        if (!pull.held) {
            ASSERT_TRUE(screen->loadingMoreMessage()) << "the pull asked for nothing";
        }
        ui_.advance(MessageDisplayViewController::kLoadMoreDelay + 0.1);
        ui_.finishAnimations();
        EXPECT_FALSE(screen->loadingMoreMessage());
        ASSERT_EQ(screen->messages().size(), length + ChatDetailDB::kPageSize);
        length = screen->messages().size();
        EXPECT_EQ(rows(*screen)[ChatDetailDB::kPageSize], first);
        EXPECT_EQ(onScreen(ChatDetailDB::kPageSize), before) << "the page pushed the rows in view away";
    }
    EXPECT_EQ(rows(*screen).front(), "第0条");
    ui_.layout();
    saveScreenshot("chat-conversation-pulled.png");
}

TEST_F(ConversationScreenTest, AFlickToTheTopStaysThereWhileOlderMessagesLoad)
{
    ChatDetailDB store;
    store.createDataBase();
    for (int i = 0; i < 30; ++i)
        store.saveChatDetail(
            convRecord("receive", "2001", "", "第" + std::to_string(i) + "条", "txt", 1700000000 + 60 * i), kConvLogin);
    auto screen = open(1, "2001");
    auto& table = *screen->messageTableView();
    ui_.layout();
    ASSERT_GT(table.contentOffset().y, 1000) << "the newest message shows at first";
    // A quick flick downwards, several times over, until the list rests at its top.
    UiMotion motion(ui_);
    for (int flick = 0; flick < 6 && table.contentOffset().y > table.minimumContentOffset().y + 1; ++flick) {
        motion.fling(table, 0, 400);
        ui_.advance(0.2);
    }
    ui_.advance(0.5);
    EXPECT_LE(table.contentOffset().y, 100) << "the flick did not reach the top";
    // The older messages load a second later; the person stays where the flick took them.
    ui_.advance(MessageDisplayViewController::kLoadMoreDelay + 0.5);
    EXPECT_FALSE(screen->loadingMoreMessage());
    EXPECT_LE(table.contentOffset().y, 100) << "the list snapped back to the newest message";
}

TEST_F(ConversationScreenTest, AReceivedVoiceIsFetchedPlayedAndStoppedByASecondTap)
{
    // A one-second tone as the peer's voice file, served by the chat server.
    const std::string bytes = testsupport::voiceToneFile();
    ASSERT_FALSE(bytes.empty());
    server.http().route("GET", "/files/voice/peer.spx",
        [bytes](const testsupport::RecordedRequest&) { return LoopbackReply::text(bytes, "audio/spx"); });
    const std::string address = server.http().url("/files/voice/peer.spx");
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(
        convRecord("receive", "2001", "", "1.0," + address, "audio", 1700000000), kConvLogin);

    // The sink holds the sound, so the playback is still running when looked at.
    auto output = platform::MemoryAudioOutput::make();
    output->hold(true);
    platform::AudioHardware::setOutput(output);
    auto screen = open(1, "2001");
    ui_.layout();
    auto cell = std::dynamic_pointer_cast<QVMessageTableViewCell>(
        screen->messageTableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    auto* animation = cell->messageBubbleView().animationVoiceImageView();
    ASSERT_NE(animation, nullptr);

    ASSERT_TRUE(ui_.tap(cell->messageBubbleView().bubbleImageView()));
    EXPECT_EQ(screen->voiceSpinners().size(), 1u);
    ASSERT_TRUE(MainLoopWait::until([&] { return output->waitingWriters() > 0; }));
    EXPECT_EQ(server.requests("/files/voice/peer.spx").size(), 1u);
    EXPECT_TRUE(screen->voiceSpinners().empty());
    EXPECT_TRUE(animation->isAnimating());
    EXPECT_EQ(screen->currentSelectedCell(), cell);
    // The waves move on the clock while it plays; stopped, the still picture shows.
    const platform::ImagePtr wave = animation->currentImage();
    platform::RunLoop::main().advance(0.4);
    EXPECT_NE(animation->currentImage(), wave);

    // A second tap stops it.
    ASSERT_TRUE(ui_.tap(cell->messageBubbleView().bubbleImageView()));
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(animation->currentImage(), animation->image());
    EXPECT_EQ(screen->currentSelectedCell(), nullptr);
    output->hold(false);

    // Now kept in the temporary folder: it plays at once, without a spinner or a new fetch.
    output->hold(true);
    ASSERT_TRUE(ui_.tap(cell->messageBubbleView().bubbleImageView()));
    EXPECT_TRUE(screen->voiceSpinners().empty());
    EXPECT_TRUE(animation->isAnimating());
    EXPECT_EQ(server.requests("/files/voice/peer.spx").size(), 1u);
    output->hold(false);
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->currentSelectedCell() == nullptr; }));
    EXPECT_FALSE(animation->isAnimating());
    PlayerManager::sharedManager().setDelegate({});
    platform::AudioHardware::useDevices();
}

TEST_F(ConversationScreenTest, NoMicrophoneOrAVoiceThatCannotPlayIsToldNotSilent)
{
    // A received voice whose file holds no voice.
    server.http().route("GET", "/files/voice/broken.spx",
        [](const testsupport::RecordedRequest&) { return LoopbackReply::text("not a voice", "audio/spx"); });
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(convRecord("receive", "2001", "",
                             "2.0," + server.http().url("/files/voice/broken.spx"), "audio", 1700000000),
        kConvLogin);
    // No sound device: holding to talk says recording cannot be done and takes
    // the overlay away; nothing is sent when the finger lifts.
    platform::AudioHardware::setInput(
        platform::AudioHardware::SourceFactory([](const platform::PcmFormat&) { return nullptr; }));
    connect();
    auto screen = open(1, "2001");
    screen->didStartRecordingVoiceAction();
    ASSERT_TRUE(MainLoopWait::until([&] { return ui_.topAlert() != nullptr; }));
    EXPECT_EQ(ui_.topAlert()->message(), "程序错误，无法继续录音，请重启程序试试");
    screen->didFinishRecoingVoiceAction();
    ui_.finishAnimations();
    EXPECT_FALSE(screen->isRecording());
    EXPECT_FALSE(ui_.showsOverlayText("手指上划,取消发送"));
    EXPECT_TRUE(ui_.answerAlert("确定"));
    EXPECT_TRUE(server.frames("send").empty());
    RecorderManager::sharedManager().setDelegate({});

    // The voice that cannot be decoded: the tap says it cannot be played.
    ui_.layout();
    auto cell = std::dynamic_pointer_cast<QVMessageTableViewCell>(
        screen->messageTableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ui_.tap(cell->messageBubbleView().bubbleImageView()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui_.topAlert() != nullptr; }));
    EXPECT_EQ(ui_.topAlert()->message(), "语音无法播放");
    EXPECT_EQ(screen->currentSelectedCell(), nullptr);
    PlayerManager::sharedManager().setDelegate({});
    platform::AudioHardware::useDevices();
}

TEST_F(ConversationScreenTest, TapsOpenThePictureTheTextAndTheSender)
{
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(
        convRecord("receive", "2001", "", "http://pictures.invalid/p.jpg", "picture", 1700000000),
        kConvLogin);
    store.saveChatDetail(convRecord("receive", "2001", "", "晚上好", "txt", 1700000001), kConvLogin);
    auto screen = open(1, "2001");
    ui_.layout();
    auto cellAt = [&](int row) {
        return std::dynamic_pointer_cast<QVMessageTableViewCell>(
            screen->messageTableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
    };
    auto back = [&] {
        navigation->popViewController(false);
        ui_.finishAnimations();
        ui_.layout();
    };

    ASSERT_EQ(screen->messages().size(), 2u);
    auto picture = cellAt(0);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(ui_.tap(picture->messageBubbleView().bubblePhotoImageView()));
    ui_.finishAnimations();
    auto media = ui_.topScreenAs<QVDisplayMediaViewController>();
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->message().thumbnailUrl, "http://pictures.invalid/p.jpg");
    back();

    // A double tap on the text (the list is loaded again when the screen comes back).
    ASSERT_TRUE(MainLoopWait::until([&] {
        ui_.layout();
        return cellAt(1) != nullptr;
    }));
    auto text = cellAt(1);
    ASSERT_NE(text, nullptr);
    const auto& words = text->messageBubbleView().displayTextView();
    const platform::Rect b = words.bounds();
    ui_.tapAt(words.convertPointToView(platform::Point{b.width() / 2, b.height() / 2}, nullptr), 2);
    ui_.finishAnimations();
    auto shown = ui_.topScreenAs<platform::ChatKitTextDisplayViewController>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message().text, "晚上好");
    back();

    ASSERT_TRUE(MainLoopWait::until([&] {
        ui_.layout();
        return cellAt(1) != nullptr;
    }));
    ASSERT_TRUE(ui_.tap(cellAt(1)->avatorButton()));
    ui_.finishAnimations();
    auto contact = ui_.topScreenAs<platform::ChatKitContactDetailViewController>();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->contact().contactName, "王老师");
    EXPECT_EQ(contact->contact().contactIntroduction, "自定义描述，这个需要和业务逻辑挂钩");
}

TEST_F(ConversationScreenTest, TwoVoiceDownloadsEachStopTheirOwnSpinner)
{
    // Each voice file on a server of its own, answering when the test says.
    testsupport::LoopbackHttpServer first, second;
    ConvGate firstGate, secondGate;
    for (auto [host, gate] : {std::pair{&first, &firstGate}, std::pair{&second, &secondGate}})
        host->route("GET", "/v.spx", [gate](const testsupport::RecordedRequest&) {
            gate->wait();
            return LoopbackReply::text("not a voice file", "audio/spx");
        });
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(
        convRecord("receive", "2001", "", "1.0," + first.url("/v.spx"), "audio", 1700000000), kConvLogin);
    store.saveChatDetail(
        convRecord("receive", "2001", "", "2.0," + second.url("/v.spx"), "audio", 1700000001), kConvLogin);
    platform::AudioHardware::setOutput(platform::MemoryAudioOutput::make());
    auto screen = open(1, "2001");
    ui_.layout();
    std::shared_ptr<QVMessageTableViewCell> cells[2];
    for (int row = 0; row < 2; ++row) {
        cells[row] = std::dynamic_pointer_cast<QVMessageTableViewCell>(
            screen->messageTableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
        ASSERT_NE(cells[row], nullptr);
    }
    ASSERT_TRUE(ui_.tap(cells[0]->messageBubbleView().bubbleImageView()));
    ASSERT_EQ(screen->voiceSpinners().size(), 1u);
    const auto firstSpinner = screen->voiceSpinners()[0];
    ASSERT_TRUE(ui_.tap(cells[1]->messageBubbleView().bubbleImageView()));
    ASSERT_EQ(screen->voiceSpinners().size(), 2u);
    const auto secondSpinner = screen->voiceSpinners()[1];
    EXPECT_TRUE(firstSpinner->isAnimating());
    EXPECT_TRUE(secondSpinner->isAnimating());

    // The second ends first: only its spinner stops.
    secondGate.release();
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->voiceSpinners().size() == 1; }));
    EXPECT_EQ(screen->voiceSpinners()[0], firstSpinner);
    EXPECT_TRUE(firstSpinner->isAnimating());
    EXPECT_FALSE(secondSpinner->isAnimating());
    firstGate.release();
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->voiceSpinners().empty(); }));
    EXPECT_FALSE(firstSpinner->isAnimating());
    // The voice the last download started is the case's: it ends with it.
    PlayerManager::sharedManager().stopPlaying();
    PlayerManager::sharedManager().setDelegate({});
    platform::AudioHardware::useDevices();
}

// The picture upload's reply and a received message frame in every hostile
// shape: the picture ends as sent or failed, never on its way, and the session
// goes on to read the next frame.
TEST_F(ConversationScreenTest, EveryHostileReplyOrFrameLeavesTheConversationGoing)
{
    Json frame = {{"type", "message"}, {"from", {{"id", 2001}, {"name", "王老师"}}}, {"content", "放学了"},
        {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "王老师"}};
    testsupport::HostileReplySweep sweep;
    sweep.route(server.http(), "POST", "/attachment/upload",
        Json{{"result", "1"}, {"url", server.http().url("/files/pictures/1.jpg")}});
    sweep.point("message frame", frame, [&](const Json& body) { frame = body; });
    int run = 0;
    sweep.run([&](const std::string& shape) {
        if (!IMClient::sharedClient().hasConnection())
            connect();
        // Each shape starts from an empty conversation, so its cost stays that of one shape.
        DatabaseQueue::shared().drain();
        ChatDetailDB().deleteWithName("2001", kConvLogin);
        auto screen = open(1, "2001");
        // A picture is sent only where the upload's reply is the one in question.
        if (shape.find("/attachment/upload") != std::string::npos)
            screen->didSendPhoto(convPicture(), "王老师", 1700000000);
        // The picture is read from its file before its upload starts: wait for the end.
        EXPECT_TRUE(MainLoopWait::until([&] {
            for (const auto& message : screen->messages())
                if (message.sendState == ChatKitMessage::OnItsWay)
                    return false;
            return true;
        }));
        // Frames are read in order: once the one after it is stored, this one was read.
        const std::string after = "之后" + std::to_string(++run);
        server.push(frame);
        server.push({{"type", "message"}, {"from", {{"id", 2001}, {"name", "王老师"}}}, {"content", after},
            {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "2"}, {"name", "王老师"}});
        ASSERT_TRUE(MainLoopWait::until([&] {
            DatabaseQueue::shared().drain();
            for (const auto& stored : convStored("2001"))
                if (stored.content == after)
                    return true;
            return false;
        }));
        ui_.runPending();
    });
}
