// The chat client against the stand-in service in the test's own process, a
// phone killed and started again on the same home: every message it was sent
// is stored once, in the order sent, whether the kill came after the network
// had read a message and before the program stored it, or after the program
// stored it and before the Pong that tells the service so could leave.
#include "ServiceFixture.h"

#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NotificationBanner.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace hs;
using platform::Json;

namespace {

constexpr const char* kParentLogin = "parent01";
constexpr const char* kParentChatId = "3001";
constexpr const char* kTeacherChatId = "2001";
// The teacher's text the demo school leaves waiting for the parent.
constexpr const char* kSeededText = "李小明家长您好,明天的运动会请给孩子带上运动鞋。";

class ChatOnceTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        IMClient::setCommunityLookup({});
        platform::UserDefaults::standard().setString("login_name", kParentLogin);
        signInAs(kParentLogin);
    }
    void TearDown() override
    {
        phone_.reset();
        platform::NotificationBanner::dismissAll();
        IMClient::setCommunityLookup({});
        ServiceFixture::TearDown();
    }

    // The parent's phone starts (again): a client on the case's home signs in
    // to chat, naming the device token the home keeps.
    void startPhone()
    {
        phone_ = std::make_unique<IMClient>();
        phone_->startSession(kParentChatId);
    }
    // The program is killed: its client goes, whatever waits on the main loop
    // for it, without a word to the service.
    void killPhone() { phone_.reset(); }

    // The teacher sends `texts` to the parent; they are in the service's store on return.
    void teacherSends(const std::vector<std::string>& texts)
    {
        ChatUser teacher(kTeacherChatId);
        ASSERT_TRUE(teacher.received("auth-success"));
        for (const auto& text : texts)
            teacher.say("person", kParentChatId, text);
        ASSERT_TRUE(MainLoopWait::until("the teacher's messages stored", [&] {
            return count("SELECT COUNT(*) FROM chat_frames WHERE frame LIKE '%" + texts.back() + "%'") == 1;
        }));
    }

    // The parent's stored conversation with the teacher: its texts in the order stored.
    static std::vector<std::string> storedTexts()
    {
        std::vector<std::string> texts;
        for (const auto& row : ChatDetailDB().findWithName(kTeacherChatId, kParentLogin))
            if (row.content_type == "txt")
                texts.push_back(row.content);
        return texts;
    }
    static bool stored(const std::string& text)
    {
        const auto texts = storedTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // After "第一条" and "第二条" were sent and the phone killed: the teacher
    // sends a third, the phone starts again, and has every message once, in order.
    void startedAgainHasEveryMessageOnce()
    {
        teacherSends({"第三条"});
        startPhone();
        ASSERT_TRUE(MainLoopWait::until(
            "the message sent after the restart stored", [] { return stored("第三条"); },
            [] { return std::to_string(storedTexts().size()) + " texts stored"; }));
        EXPECT_EQ(storedTexts(), (std::vector<std::string>{kSeededText, "第一条", "第二条", "第三条"}));
    }

    std::unique_ptr<IMClient> phone_;
};

// The network thread has read the first message waiting, and the main loop
// has not run what stores it, when the program is killed. The service must
// not count it received: the phone gets it again at its next start.
TEST_F(ChatOnceTest, AMessageReadButNotStoredWhenThePhoneIsKilledComesAgainOnce)
{
    ChatDetailDB().createDataBase();
    teacherSends({"第一条", "第二条"});
    startPhone();
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return phone_->isLoggedIn(); }, MainLoopWait::kTimeout))
        << "the phone's chat login";
    // From here the main loop runs nothing until the kill: what the socket reads
    // waits there. A frame the phone sends now reaches the service behind every
    // Pong its socket has sent so far; once the service has stored it, it has
    // heard of those Pongs too.
    phone_->sendMessage(
        Json{{"action", "send"}, {"content", "在路上"}, {"content_type", "txt"}, {"usertype", ""},
            {"msg_type", ""}, {"to", {{"type", "person"}, {"id", kTeacherChatId}, {"name", ""}}}}
            .dump());
    const auto backstop
        = std::chrono::steady_clock::now() + std::chrono::duration<double>(MainLoopWait::kTimeout);
    while (count("SELECT COUNT(*) FROM chat_frames WHERE frame LIKE '%在路上%'") != 1
        && std::chrono::steady_clock::now() < backstop)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(count("SELECT COUNT(*) FROM chat_frames WHERE frame LIKE '%在路上%'"), 1)
        << "the phone's frame reached the service";
    killPhone();
    EXPECT_TRUE(storedTexts().empty()) << "killed before it stored anything";

    startedAgainHasEveryMessageOnce();
}

// The program stored the message, and is killed before its socket reads the
// Ping after it (so no Pong tells the service): the service sends it again at
// the next start, and the phone keeps the one it has.
TEST_F(ChatOnceTest, AMessageStoredBeforeItsPongLeftIsStoredOnceAfterTheRestart)
{
    ChatDetailDB().createDataBase();
    teacherSends({"第一条", "第二条"});
    platform::ObserverToken killAfterStoring = platform::NotificationCenter::defaultCenter().addObserver(
        IMClient::kReloadMsgList, [this](const platform::Notification& notification) {
            const auto* info = std::any_cast<ChatDetailInfo>(&notification.object);
            // The store has it; the socket reads on only once this returns, and
            // the connection ends first: its Ping is never answered.
            if (info && info->content == "第一条" && phone_)
                phone_->signOut();
        });
    startPhone();
    ASSERT_TRUE(MainLoopWait::until("the first message stored", [] { return stored("第一条"); }));
    killPhone();
    killAfterStoring.reset();
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 3001 AND delivered = 0 "
                    "AND frame_id IN (SELECT id FROM chat_frames WHERE frame LIKE '%第一条%')"),
        1)
        << "the service has not counted it received";

    startedAgainHasEveryMessageOnce();
}

// The parent signs out on the phone and in again later, while her other phone
// reads what the teacher sent meanwhile. The token the phone had opens nothing
// after the sign-out; the phone signed in again is the same device to the
// service, and gets what arrived meanwhile, once and in order.
TEST_F(ChatOnceTest, AfterASignOutTheTokenOpensNothingAndTheSameUserGoesOnFromThePhonesPlace)
{
    ChatDetailDB().createDataBase();
    startPhone();
    ASSERT_TRUE(MainLoopWait::until("the seeded message stored", [] { return stored(kSeededText); }));
    const std::string token = phone_->imtoken().value_or("");
    ASSERT_FALSE(token.empty());
    // A sign-out, as the me tab's: the session ends and every secret is forgotten.
    phone_->signOut();
    LoginerUtil::forgetSecrets();
    killPhone();
    ASSERT_TRUE(MainLoopWait::until("the service told of the sign-out",
        [&] { return !service_->context().store.tokenSubject(token, "chat"); }));
    ChatUser withOldToken(kParentChatId, token);
    EXPECT_TRUE(withOldToken.received("auth-failed")) << "the token ended with the sign-out";
    EXPECT_EQ(withOldToken.count("auth-success", ""), 0u);

    teacherSends({"第一条"});
    ChatUser otherPhone(kParentChatId);
    ASSERT_TRUE(otherPhone.received("message", "第一条"));
    ASSERT_TRUE(MainLoopWait::until("the other phone's reading recorded", [&] {
        return count("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 3001 AND delivered = 0") == 0;
    }));

    signInAs(kParentLogin);
    teacherSends({"第二条"});
    startPhone();
    ASSERT_TRUE(MainLoopWait::until(
        "the message sent after the sign-in stored", [] { return stored("第二条"); },
        [] { return std::to_string(storedTexts().size()) + " texts stored"; }));
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{kSeededText, "第一条", "第二条"}));
}

} // namespace
