// Draws a conversation as a person sees it (text, emotion codes, pictures,
// voice, a message going out and one that failed) into the build's
// screenshots folder, to be checked by eye.
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClient.h"
#include "chat/MessageDisplayViewController.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

using namespace hs;

namespace {

void chatShotStore(
    const std::string& action, const std::string& content, const std::string& kind, long long at)
{
    ChatDetailInfo info;
    info.action = action;
    info.contact_id = "2001";
    info.contact_name = "王老师";
    info.session_name = "王老师";
    info.timestamp = std::to_string(at) + "000";
    info.content = content;
    info.content_type = kind;
    info.usertype = "1";
    info.type = "message";
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(info, "13800000001");
}

} // namespace

class ChatScreenshotsTest : public ScreenTest {
protected:
    ChatScreenshotsTest()
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        platform::UserDefaults::standard().setString("login_name", "13800000001");
        MainLoopWait::until([] { return !IMClient::sharedClient().hasConnection(); });
    }
    ~ChatScreenshotsTest() override
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
    }
};

TEST_F(ChatScreenshotsTest, Conversation)
{
    const long long start = 1765600000;
    chatShotStore("receive", "李妈妈您好，明天下午三点在教室开家长会[微笑]", "txt", start);
    chatShotStore("send", "好的，我会准时到[大兵][强]", "txt", start + 60);
    chatShotStore("receive", "http://files.example/p/1.jpg", "picture", start + 120);
    chatShotStore("receive", "7.5,http://files.example/v/1.spx", "audio", start + 900);
    chatShotStore("send", "3.0,http://files.example/v/2.spx", "audio", start + 960);
    auto screen = std::make_shared<MessageDisplayViewController>();
    screen->type = 1;
    screen->contact_id = "2001";
    screen->setTitle("王老师");
    UiDriver ui = show(screen);
    ui.finishAnimations();
    // Without a chat connection the text fails and offers its retry.
    screen->chatmessageInputViewSend(*screen->inputView(), "收到，谢谢老师！");
    ui.layout();
    ui.finishAnimations();
    const auto shoot = [&](const std::string& name, double scale = 2) {
        ui.layout();
        const std::string path = screenshotPath(name);
        ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, path, scale));
        EXPECT_NE(platform::Image::fromFile(path), nullptr);
    };
    shoot("chat-conversation.png");
    // The start of the conversation, under the navigation bar's inset.
    screen->messageTableView()->setContentOffset({0, -64});
    shoot("chat-conversation-top.png");
    // A list stopped between pixels, at both scales: the sent bubbles show no seam.
    screen->messageTableView()->setContentOffset({0, -64.3});
    shoot("chat-conversation-between-pixels-1x.png", 1);
    shoot("chat-conversation-between-pixels-2x.png", 2);
    // Holding the talk button.
    screen->didStartRecordingVoiceAction();
    ui.finishAnimations();
    shoot("chat-recording.png");
    screen->didCancelRecordingVoiceAction();
}
