// The chat outbox against the fake chat server on the driven clock: messages
// wait for the login (also across a renewal and a restart), go out once, and
// fail visibly when an upload fails or the chat sign-in is refused.
#include "ChatFixture.h"

#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatOutbox.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WorkInFlight.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "support/FakeChatServer.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

using platform::Json;
using platform::RunLoop;
using testsupport::FakeChatServer;
using testsupport::LoopbackReply;

namespace {

ChatDetailInfo outboxMessage(const std::string& text)
{
    ChatDetailInfo info;
    info.contact_id = "2001";
    info.contact_name = info.session_name = "王老师";
    info.timestamp = "1700000000000";
    info.content = text;
    info.usertype = "1";
    info.type = "message";
    return info;
}

class ChatOutboxTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        RunLoop::main().useManualClock(true);
        window_ = UiDriver::showInWindow(std::make_shared<platform::ViewController>());
    }

    // The client and outbox of one run of the program.
    struct Run {
        IMClient client;
        ChatOutbox outbox{client};
    };

    void logIn(IMClient& client)
    {
        client.setImtoken(server.token());
        client.LoginIMServer();
        ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));
    }

    std::vector<ChatDetailInfo> stored()
    {
        ChatDetailDB store;
        store.createDataBase();
        return store.findWithName("2001", "13800000001");
    }

    std::vector<ChatOutboxDB::Entry> waiting(ChatOutbox& outbox) { return outbox.conversation("2001", ""); }

    // Waits until the server's answers moved `count` messages from the outbox to the store.
    void answeredFor(ChatOutbox& outbox, size_t count)
    {
        ASSERT_TRUE(MainLoopWait::until(
            "the answered messages stored", [&] { return stored().size() == count && waiting(outbox).empty(); },
            [&] {
                return std::to_string(stored().size()) + " stored, " + std::to_string(waiting(outbox).size())
                    + " waiting";
            }));
    }

    FakeChatServer server;
    std::shared_ptr<platform::Window> window_;
};

} // namespace

TEST_F(ChatOutboxTest, ATextSentDuringARenewalGoesOutAfterThatConnectionsLoginOnce)
{
    Run run;
    logIn(run.client);
    // The new connection is on its way; its login stays unanswered until the
    // text was handed over.
    server.holdFrames();
    RunLoop::main().advance(IMClient::kRenewalInterval);
    ASSERT_TRUE(run.outbox.sendText(outboxMessage("续期时发的")));
    ASSERT_EQ(waiting(run.outbox).size(), 1u);
    EXPECT_EQ(waiting(run.outbox)[0].state, ChatOutboxDB::Sending);
    EXPECT_TRUE(stored().empty());
    server.releaseFrames();

    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    const auto frames = server.frames();
    std::vector<std::string> order;
    for (const auto& frame : frames)
        if (platform::jsonText(frame, "action") != "hb")
            order.push_back(platform::jsonText(frame, "action"));
    EXPECT_EQ(order, (std::vector<std::string>{"login", "login", "send"}));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "续期时发的");
    answeredFor(run.outbox, 1);

    // Later logins send nothing again.
    RunLoop::main().advance(IMClient::kRenewalInterval);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("login").size() == 3; }));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.requests("/group/checkgrouplist").size() == 3; }));
    EXPECT_EQ(server.frames("send").size(), 1u);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(ChatOutboxTest, WithoutATokenATextWaitsAndGoesOutAtTheLoginEvenAfterARestart)
{
    {
        Run first;
        first.client.LoginIMServer(); // no chat token: nothing opens
        ASSERT_TRUE(first.outbox.sendText(outboxMessage("早上好")));
        ASSERT_EQ(waiting(first.outbox).size(), 1u);
        EXPECT_EQ(waiting(first.outbox)[0].state, ChatOutboxDB::Sending);
        EXPECT_TRUE(stored().empty());
    }
    // The program closed with the text unsent; the next run sends it once its session logs in.
    DatabaseQueue::shared().drain();
    SDBManager::defaultDBManager().close();
    Run second;
    ASSERT_EQ(waiting(second.outbox).size(), 1u);
    logIn(second.client);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "早上好");
    answeredFor(second.outbox, 1);
    EXPECT_EQ(stored().at(0).action, "send");
}

TEST_F(ChatOutboxTest, ARefusedSignInKeepsWhatWaitsAndALaterLoginSendsItAsTheAlertSays)
{
    UiDriver driver;
    server.setToken("");
    {
        Run first;
        ASSERT_TRUE(first.outbox.sendText(outboxMessage("在吗")));
        first.client.startSession("teacher01");
        ASSERT_TRUE(MainLoopWait::until([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.topAlert()->message(), "聊天服务暂时无法登录,消息将在登录后发出。");
        ASSERT_TRUE(driver.answerAlert("确定"));
        ASSERT_EQ(waiting(first.outbox).size(), 1u);
        EXPECT_EQ(waiting(first.outbox)[0].state, ChatOutboxDB::Sending) << "the alert promised to send it";
    }
    // The login comes in a later run: what waited goes out then, once.
    DatabaseQueue::shared().drain();
    SDBManager::defaultDBManager().close();
    server.setToken("chat-token-1");
    Run second;
    logIn(second.client);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "在吗");
    answeredFor(second.outbox, 1);
}

TEST_F(ChatOutboxTest, ALoginSendsEverythingWaitingInOrderAndStoresItOnce)
{
    Run run;
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(run.outbox.sendText(outboxMessage("第" + std::to_string(i) + "条")));
    logIn(run.client);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 30; }))
        << server.frames("send").size() << " of 30 arrived";
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(platform::jsonText(server.frames("send")[i], "content"), "第" + std::to_string(i) + "条");
    answeredFor(run.outbox, 30);
}

TEST_F(ChatOutboxTest, PicturesAndVoiceAreUploadedThenSentAndAFailedUploadWaitsForItsRetry)
{
    Run run;
    logIn(run.client);
    server.setUploadReply(LoopbackReply::json({{"result", "0"}}));
    auto picture = platform::Image::fromPixels(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 120));
    const auto uid = run.outbox.sendPicture(outboxMessage(""), *picture);
    ASSERT_TRUE(uid);
    ASSERT_TRUE(MainLoopWait::until([&] { return waiting(run.outbox).at(0).state == ChatOutboxDB::Failed; }));
    const std::string kept = waiting(run.outbox)[0].file;
    EXPECT_TRUE(platform::FileSystem::exists(kept));
    EXPECT_TRUE(server.frames("send").empty());

    server.setUploadReply(LoopbackReply::json({{"result", "1"}, {"url", "http://files/p.jpg"}}));
    run.outbox.retry(*uid);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "http://files/p.jpg");
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content_type"), "picture");
    answeredFor(run.outbox, 1);
    EXPECT_FALSE(platform::FileSystem::exists(kept));

    const std::string voice = platform::AppPaths::tmp() + "/1700000001.spx";
    platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
    platform::FileSystem::writeAtomically(voice, "OggS-voice");
    server.setUploadReply(LoopbackReply::json({{"result", "1"}, {"url", "http://files/v.spx"}}));
    ASSERT_TRUE(run.outbox.sendVoice(outboxMessage(""), voice, 2.5));
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 2; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[1], "content"), "2.5,http://files/v.spx");
    answeredFor(run.outbox, 2);
    EXPECT_FALSE(platform::FileSystem::exists(voice));
}

TEST_F(ChatOutboxTest, AnUploadAnsweringAfterAnotherUserSignedInWaitsForItsOwnUser)
{
    Run run;
    logIn(run.client);
    server.holdUploads();
    auto picture = platform::Image::fromPixels(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 120));
    ASSERT_TRUE(run.outbox.sendPicture(outboxMessage(""), *picture));
    ASSERT_TRUE(MainLoopWait::until([&] { return !server.requests("/attachment/upload").empty(); }));

    // The picture's owner signs out and another user's chat logs in before the upload answers.
    run.client.signOut();
    platform::UserDefaults::standard().setString("login_name", "13800000002");
    logIn(run.client);
    server.releaseUploads();
    ChatDetailDB store;
    store.createDataBase();
    ChatOutboxDB outboxStore;
    ASSERT_TRUE(MainLoopWait::until([&] {
        const auto entries = outboxStore.entriesOf("13800000001");
        return entries.size() == 1 && !entries[0].info.content.empty();
    })) << "the upload's address is kept with the first user's entry";
    EXPECT_EQ(outboxStore.entriesOf("13800000001")[0].state, ChatOutboxDB::Sending);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(server.frames("send").empty()) << "nothing goes out from the second user's account";
    EXPECT_TRUE(store.findWithName("2001", "13800000002").empty()) << "nothing is stored under the second user";
    EXPECT_TRUE(waiting(run.outbox).empty()) << "the second user sees nothing of it";

    // The owner's next login sends it as theirs.
    run.client.signOut();
    platform::UserDefaults::standard().setString("login_name", "13800000001");
    logIn(run.client);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "name"), "13800000001");
    answeredFor(run.outbox, 1);
}

TEST_F(ChatOutboxTest, AnUploadAbortedAsTheProgramEndsLeavesItsMessageWaitingForTheNextStart)
{
    std::string kept;
    {
        Run first;
        logIn(first.client);
        // The upload's server never answers; the program is asked to end meanwhile.
        server.setUploadReply(LoopbackReply::silence());
        auto picture = platform::Image::fromPixels(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 120));
        ASSERT_TRUE(first.outbox.sendPicture(outboxMessage(""), *picture));
        ASSERT_TRUE(MainLoopWait::until([&] { return !server.requests("/attachment/upload").empty(); }));
        // What the program's end does to every transfer (ProgramEnd).
        platform::HttpRequestOperation::cancelAll();
        EXPECT_EQ(platform::WorkInFlight::answersAwaited(), 0) << "nothing left to wait for";
        ASSERT_TRUE(MainLoopWait::until(
            "the server sees the upload aborted", [&] { return server.http().abandonedReplies() == 1; }));
        RunLoop::main().runUntilIdle();
        // Not failed, not gone: the message waits with its picture.
        const auto entries = waiting(first.outbox);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].state, ChatOutboxDB::Sending);
        kept = entries[0].file;
        EXPECT_TRUE(platform::FileSystem::exists(kept));
        EXPECT_TRUE(server.frames("send").empty());
    }
    DatabaseQueue::shared().drain();
    SDBManager::defaultDBManager().close();
    // The next start sends it once its session logs in.
    server.setUploadReply(LoopbackReply::json({{"result", "1"}, {"url", "http://files/p.jpg"}}));
    Run second;
    ASSERT_EQ(waiting(second.outbox).size(), 1u);
    logIn(second.client);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[0], "content"), "http://files/p.jpg");
    answeredFor(second.outbox, 1);
    EXPECT_FALSE(platform::FileSystem::exists(kept));
}

// A message written to a connection is not yet stored: until the service
// answers for it, it stays in the outbox on its way, through a renewal and a
// restart of the program, and every login sends it again under the same id
// (the service stores a copy it has once). The answer stores it as sent.
TEST_F(ChatOutboxTest, AMessageStaysOnItsWayUntilTheServiceAnswersAndEachLoginSendsItAgainUnderItsId)
{
    server.setAnswersSends(false);
    std::string id;
    {
        Run first;
        logIn(first.client);
        ASSERT_TRUE(first.outbox.sendText(outboxMessage("收到请回复")));
        ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 1; }));
        id = platform::jsonText(server.frames("send")[0], "msg_id");
        EXPECT_EQ(id.size(), 32u) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(waiting(first.outbox).size(), 1u) << "written, not stored";
        EXPECT_EQ(waiting(first.outbox)[0].state, ChatOutboxDB::Sending);
        EXPECT_TRUE(stored().empty());

        // The renewal's connection sends it again, under its id.
        RunLoop::main().advance(IMClient::kRenewalInterval);
        ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 2; }));
        EXPECT_EQ(platform::jsonText(server.frames("send")[1], "msg_id"), id);
        EXPECT_EQ(waiting(first.outbox).size(), 1u);
    }
    // The program is ended unanswered: the next run sends it again, and the
    // answer to it stores it once.
    DatabaseQueue::shared().drain();
    SDBManager::defaultDBManager().close();
    server.setAnswersSends(true);
    Run second;
    ASSERT_EQ(waiting(second.outbox).size(), 1u);
    logIn(second.client);
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("send").size() == 3; }));
    EXPECT_EQ(platform::jsonText(server.frames("send")[2], "msg_id"), id);
    answeredFor(second.outbox, 1);
    EXPECT_EQ(stored().at(0).content, "收到请回复");
    EXPECT_EQ(stored().at(0).action, "send");

    // An answer that comes again (for a copy sent twice) changes nothing.
    const size_t heartbeats = server.frames("hb").size();
    server.push({{"type", "send-success"}, {"msg_id", id}});
    server.push({{"type", "hb"}}); // answered after the frame before was handled
    ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("hb").size() == heartbeats + 1; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(stored().size(), 1u);
}
