// The chat screen base: rows from its messages, heights, sending from the bar.
#include "chat/QVMessageTableViewController.h"
#include "support/ScreenTest.h"

#include "platform/ui/RichTextView.h"

using namespace hs;
using platform::ChatKitMessage;

namespace {

class BaseProbeScreen : public QVMessageTableViewController {
public:
    std::vector<std::string> sent;
    void didSendText(const std::string& text, const std::string& sender, double) override
    {
        sent.push_back(sender + ":" + text);
    }
};

ChatKitMessage baseMessage(const std::string& text, int side)
{
    ChatKitMessage message;
    message.text = text;
    message.bubbleMessageType = side;
    return message;
}

} // namespace

class ChatScreenBaseTest : public ScreenTest { };

TEST_F(ChatScreenBaseTest, AddedMessagesKeepTheirOrderAndReceivedRowsAreTaller)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    UiDriver ui = show(screen);
    screen->addMessage(baseMessage("one", ChatKitMessage::Sending));
    screen->addMessage(baseMessage("two", ChatKitMessage::Receiving));
    ui.layout();
    ASSERT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(screen->messages()[1].text, "two");
    EXPECT_TRUE(ui.shows("one"));
    EXPECT_TRUE(ui.shows("two"));
    auto& table = *screen->messageTableView();
    const double sent = screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(0, 0));
    const double received = screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(1, 0));
    EXPECT_DOUBLE_EQ(received - sent, 20);
}

TEST_F(ChatScreenBaseTest, SendingHandsTheTextOnAndEmptiesTheBar)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    screen->setMessageSender("李老师");
    UiDriver ui = show(screen);
    screen->inputView()->textView->setText("你好");
    screen->chatmessageInputViewSend(*screen->inputView(), "你好");
    ASSERT_EQ(screen->sent.size(), 1u);
    EXPECT_EQ(screen->sent[0], "李老师:你好");
    EXPECT_EQ(screen->inputView()->textView->text(), "");
}
