// The compose screen as a teacher or parent uses it against the fake terminal:
// recipients from the picker, the 140-unit body and its counter, the checks
// before sending, the confirmation, the send and leaving; reply and forward;
// the message type and id by user type, category and mode.
#include "familyschool/ContactViewController.h"
#include "familyschool/NewSmsViewController.h"

#include "core/LoginerUtil.h"
#include "PickerSteps.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

// Counts how often the screen reports a sent message, so a test can wait for the report and see
// that it came once.
class ComposeSentRecorder : public NewSmsViewControllerDelegate {
public:
    void NewSmsViewControllerDidSend(NewSmsViewController&) override { ++sent; }
    int sent = 0;
};

// The received message that replies and forwards start from. In a reply "880" comes back as
// "msgid", "senderid" becomes the recipient and "sendername" is shown as the contact; a forward
// takes over only the content.
SMSMsg composeMessage(const std::string& content)
{
    return SMSMsg::fromDict(
        {{"msg_id", "880"}, {"content", content}, {"sendername", "王老师"}, {"senderid", "2001"}});
}

// Signs in as user "2001" of type "1" with category "2", and gives the terminal one group of two
// pupils and a send that succeeds. Tests that need another user type, category or reply overwrite
// these before the step that uses them.
class ComposeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string("compose-token"));
        auto& defaults = UserDefaults::standard();
        defaults.setString("type", "1");
        defaults.setString("id", "2001");
        defaults.setString("smstype", "2");
        defaults.setString("commandType", "send_box");
        terminal.on("getgroupinfo",
            Json{{"result", 1},
                {"groupList",
                    {{{"group_id", "101"}, {"group_name", "一(1)班"},
                        {"group_members",
                            {{{"id", "4001"}, {"name", "李小明"}, {"order_status", "0"}},
                                {{"id", "4002"}, {"name", "张小红"}, {"order_status", "0"}}}}}}}});
        terminal.on("sendmsg", Json{{"result", 1}, {"desc", "发送成功"}});
    }

    // How many "sendmsg" commands the earlier calls of sendAndConfirm have seen. It starts at 0
    // for each test, since every test gets its own fixture object.
    std::size_t sentCount = 0;

    // The screen pushed on a root screen, so that leaving pops back to the root.
    UiDriver open(const std::shared_ptr<NewSmsViewController>& screen)
    {
        show(std::make_shared<ViewController>());
        navigation->pushViewController(screen, false);
        ui().finishAnimations();
        return ui();
    }

    // Goes through the picker and back, leaving both pupils as recipients. A failed ASSERT here
    // ends only this helper, not the test that called it.
    void chooseEveryone(UiDriver& ui)
    {
        ASSERT_TRUE(ui.tapId("contacts"));
        ui.finishAnimations();
        auto picker = ui.topScreenAs<ContactViewController>();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(MainLoopWait::until([&] { return !picker->tablist().empty(); }));
        ASSERT_TRUE(ui.tapId("selectAll"));
        // The button carries the number chosen, so this tap also proves that select-all took both
        // pupils. It fits only the group list from SetUp.
        ASSERT_TRUE(ui.tap("确定(2)"));
        ui.finishAnimations();
    }

    // Needs the compose screen on top. The text is added to what the body already holds: "   "
    // followed by a second call with "下午放学提前" leaves both in the field.
    void typeBody(UiDriver& ui, const std::string& text)
    {
        auto screen = ui.topScreenAs<NewSmsViewController>();
        ASSERT_TRUE(ui.tap(*screen->descTextView()));
        ASSERT_TRUE(Keyboard::sharedKeyboard().type(text));
    }

    // Presses "发送", confirms, and waits for the reply.
    void sendAndConfirm(UiDriver& ui)
    {
        ASSERT_TRUE(ui.tap("发送"));
        ASSERT_NE(ui.topAlert(), nullptr);
        ASSERT_TRUE(ui.answerAlert("确定"));
        // Taken from the previous call rather than from the terminal, because the new command may
        // already have arrived by now. On a second send this is 1, and the wait ends once the
        // terminal holds two commands.
        const std::size_t before = sentCount;
        ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("sendmsg").size() > before; }));
        // The command's arrival doesn't mean that its reply has been handled; the overlay's going
        // does. Whether the send succeeded is left to the caller.
        ASSERT_TRUE(MainLoopWait::until([&] { return !ui.showsOverlayText("正在发送..."); }));
        sentCount = terminal.commands("sendmsg").size();
    }
};

// The addressing takes all it depends on as arguments, so the table runs without a screen, a
// terminal or stored settings.
TEST(ComposeAddressing, MessageTypeAndIdByUserCategoryAndMode)
{
    struct Case {
        const char* user;
        const char* category;
        const char* sendType;
        bool reply;
        const char* type;
        const char* id;
    };
    // Each row gives user type, category, "sendType" and reply flag, then the expected type and
    // id. For user "1", category "3" follows "sendType" ("2" gives "2"), while categories "2" and
    // "8" give "7" even when it holds "1" or "10". New messages have id "0"; replies carry the
    // original's id, except user "3" in category "2", who gets "8" and "0" either way.
    const Case cases[] = {
        {"1", "7", "", true, "7", "880"},
        {"1", "1", "", false, "1", "0"},
        // A teacher's letters to parents, opened from the box menu's inbox, its
        // outbox (a forward, under whatever "sendType" an earlier screen left)
        // or its new message, go out as letters, never as homework.
        {"1", "2", "", true, "7", "880"},
        {"1", "2", "1", false, "7", "0"},
        {"1", "8", "10", false, "7", "0"},
        {"1", "6", "10", false, "10", "0"},
        {"1", "3", "2", false, "2", "0"},
        {"1", "5", "4", true, "4", "880"},
        {"3", "2", "", false, "8", "0"},
        {"3", "2", "", true, "8", "0"},
        {"3", "3", "", true, "6", "880"},
        {"3", "3", "", false, "8", "0"},
        {"2", "6", "", true, "2", "880"},
        {"2", "6", "", false, "6", "0"},
    };
    for (const Case& c : cases) {
        // The id "880" is passed in every case, so an expected "0" shows that it was dropped on
        // purpose and wasn't merely absent.
        const auto a = NewSmsViewController::addressing(c.user, c.category, c.sendType, c.reply, "880");
        EXPECT_EQ(a.msgType, c.type) << c.user << " " << c.category << " " << c.reply;
        EXPECT_EQ(a.msgId, c.id) << c.user << " " << c.category << " " << c.reply;
    }
}

TEST_F(ComposeTest, NewMessageToChosenRecipientsGoesOutAndLeaves)
{
    // A flag left by an earlier reply does not make this a reply.
    UserDefaults::standard().setString("reply", "1");
    auto screen = NewSmsViewController::compose();
    auto recorder = std::make_shared<ComposeSentRecorder>();
    screen->setDelegate(recorder);
    UiDriver ui = open(screen);
    EXPECT_TRUE(ui.shows("请输入短信内容..."));
    EXPECT_TRUE(ui.shows("还可以输入140字"));

    chooseEveryone(ui);
    EXPECT_EQ(ui.topScreen(), screen);
    EXPECT_EQ(screen->label1()->text(), "联系人:李小明,张小红");
    typeBody(ui, "明天上午九点开运动会");
    EXPECT_FALSE(ui.shows("请输入短信内容..."));
    // The ten characters typed are one unit each: 140 - 10 = 130.
    EXPECT_TRUE(ui.shows("还可以输入130字"));

    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "温馨提示");
    // Compared exactly, including the four spaces after the body and the space on the last line.
    EXPECT_EQ(ui.topAlert()->message(), "你确定要发送如下信息：\n明天上午九点开运动会    \n ");
    ASSERT_TRUE(ui.answerAlert("确定"));
    // The delegate is told once the send has succeeded, so from here the last command is the
    // finished "sendmsg".
    ASSERT_TRUE(MainLoopWait::until([&] { return recorder->sent == 1; }));
    const auto command = terminal.lastCommand();
    EXPECT_EQ(command.field("msgtype"), "7") << "a teacher's letter, not homework";
    EXPECT_EQ(command.field("msgid"), "0");
    EXPECT_EQ(command.field("recivid"), "4001,4002");
    EXPECT_EQ(command.field("recivclassid"), "");
    EXPECT_EQ(command.field("sendid"), "2001");
    EXPECT_EQ(command.field("sendmode"), "0");
    EXPECT_EQ(command.field("issign"), "0");
    EXPECT_EQ(command.field("messagecontent"), "明天上午九点开运动会");
    EXPECT_EQ(UserDefaults::standard().stringForKey("reply"), "0");
    EXPECT_TRUE(ui.showsOverlayText("发送成功"));
    // The screen stays while the success text is shown and leaves about a second later, so the
    // check comes before the clock is moved.
    EXPECT_EQ(ui.topScreen(), screen);
    ui.advance(1);
    ui.finishAnimations();
    EXPECT_NE(ui.topScreen(), screen);
}

TEST_F(ComposeTest, ReplyAndForwardPrefill)
{
    // User "3" replying in category "3" is the table's row that gives type "6" and keeps the id.
    UserDefaults::standard().setString("type", "3");
    UserDefaults::standard().setString("smstype", "3");
    auto reply = NewSmsViewController::reply(composeMessage("周五开家长会"));
    UiDriver ui = open(reply);
    EXPECT_EQ(reply->label1()->text(), "联系人:王老师");
    // A reply goes to the sender of the original, so there is nobody to pick.
    EXPECT_TRUE(reply->userBtn()->isHidden());
    EXPECT_TRUE(ui.shows("请编辑公告内容..."));
    typeBody(ui, "收到");
    sendAndConfirm(ui);
    auto command = terminal.lastCommand();
    EXPECT_EQ(command.field("msgtype"), "6");
    EXPECT_EQ(command.field("msgid"), "880");
    EXPECT_EQ(command.field("recivid"), "2001");

    // A forward starts with the text and needs recipients chosen.
    UserDefaults::standard().setString("smstype", "2");
    auto forward = NewSmsViewController::forward(composeMessage("请带好运动服"));
    ui = open(forward);
    EXPECT_EQ(forward->descTextView()->text(), "请带好运动服");
    // Six characters are already in the body: 140 - 6 = 134.
    EXPECT_TRUE(ui.shows("还可以输入134字"));
    EXPECT_FALSE(forward->userBtn()->isHidden());
    ASSERT_TRUE(ui.tap("发送"));
    EXPECT_TRUE(ui.showsOverlayText("发送人不能为空，请选择！"));
    // The missing recipient is refused with a passing text, before the confirmation is ever asked.
    EXPECT_EQ(ui.topAlert(), nullptr);
}

TEST_F(ComposeTest, BodyLimitCountsUnitsAndNeverSplitsAnEmoji)
{
    UiDriver ui = open(NewSmsViewController::compose());
    auto screen = ui.topScreenAs<NewSmsViewController>();
    // 139 units, then an emoji of two: the cut keeps whole characters.
    typeBody(ui, std::string(139, 'a'));
    // 139 + 2 = 141 would pass the limit, so the emoji is dropped whole and one unit stays free
    // for the "b" below.
    ASSERT_TRUE(Keyboard::sharedKeyboard().type("😀"));
    EXPECT_EQ(screen->descTextView()->text(), std::string(139, 'a'));
    EXPECT_TRUE(ui.shows("还可以输入1字"));
    Keyboard::sharedKeyboard().type("b");
    Keyboard::sharedKeyboard().type("c"); // the 141st unit is refused
    // The limit counts UTF-16 units; the string's own size would count UTF-8 bytes, which differ
    // for Chinese text and emoji.
    EXPECT_EQ(Utf16::length(screen->descTextView()->text()), 140u);
    EXPECT_TRUE(ui.shows("还可以输入0字"));

    // A long paste at the start keeps its first 140 units.
    screen->descTextView()->setText("");
    screen->descTextView()->setSelectedRange({0, 0});
    std::string pasted;
    for (int i = 0; i < 100; ++i)
        pasted += "字😀";
    // The paste is 300 units, three for each pair. After 46 pairs (138) and one more "字" (139),
    // the next emoji would take units 140 and 141, so the limit falls in its middle. That is why
    // the length is checked as at most 140.
    ASSERT_TRUE(Keyboard::sharedKeyboard().paste(pasted));
    const std::string body = screen->descTextView()->text();
    EXPECT_LE(Utf16::length(body), 140u);
    EXPECT_EQ(Utf16::fromUtf16(Utf16::toUtf16(body)), body); // no half emoji
    // Seven bytes are the first pair: three for "字" and four for the emoji in UTF-8.
    EXPECT_EQ(body.substr(0, 7), "字😀");
}

TEST_F(ComposeTest, OverlongForwardMustShrinkBeforeSending)
{
    auto forward = NewSmsViewController::forward(composeMessage(std::string(150, 'x')));
    UiDriver ui = open(forward);
    // A forwarded text isn't cut on opening, so the counter goes below zero: 140 - 150 = -10.
    EXPECT_TRUE(ui.shows("还可以输入-10字"));
    // With recipients chosen and a body present, only the length is left to refuse the send.
    chooseEveryone(ui);
    ASSERT_TRUE(ui.tap("发送"));
    EXPECT_TRUE(ui.showsOverlayText("字数超过限制，请确认！"));
    EXPECT_EQ(ui.topAlert(), nullptr);
    ui.advance(2); // the message goes
    // Typing at the end is refused; deleting is not, and the first edit cuts to 140.
    ASSERT_TRUE(ui.tap(*forward->descTextView()));
    Keyboard::sharedKeyboard().type("y");
    EXPECT_EQ(Utf16::length(forward->descTextView()->text()), 150u);
    // One deletion leaves 149 units, still over the limit, and the same edit then trims the body
    // to 140.
    ASSERT_TRUE(Keyboard::sharedKeyboard().deleteBackward());
    EXPECT_EQ(forward->descTextView()->text(), std::string(140, 'x'));
    EXPECT_TRUE(ui.shows("还可以输入0字"));
}

TEST_F(ComposeTest, ChecksBeforeSendingAndFailuresKeepTheScreen)
{
    UiDriver ui = open(NewSmsViewController::compose());
    auto screen = ui.topScreenAs<NewSmsViewController>();
    chooseEveryone(ui);
    // A body of spaces alone counts as empty, though the spaces stay in the field.
    typeBody(ui, "   ");
    ASSERT_TRUE(ui.tap("发送"));
    EXPECT_TRUE(ui.showsOverlayText("内容不能为空，请填写！"));
    EXPECT_EQ(ui.topAlert(), nullptr);
    // Lets the text on screen run out, so that the next check can't be met by an old one.
    ui.advance(2);

    typeBody(ui, "下午放学提前");
    // The refusal comes with "result" as a string here, where the success reply has a number. The
    // terminal's own "desc" is what the user sees.
    terminal.on("sendmsg", Json{{"result", "0"}, {"desc", "短信余额不足"}});
    sendAndConfirm(ui);
    EXPECT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("短信余额不足"); }));
    EXPECT_TRUE(screen->send_btn()->isEnabled());
    ui.advance(2);

    // A reply with status 500 and no JSON has no description to show, so the screen falls back on
    // its general failure text.
    terminal.on("sendmsg", [](const testsupport::ServiceCommand&) {
        return testsupport::LoopbackReply::text("down", "text/html", 500);
    });
    sendAndConfirm(ui);
    EXPECT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("通讯失败"); }));
    EXPECT_TRUE(screen->send_btn()->isEnabled());
    ui.advance(2);
    ui.finishAnimations();
    // After a success the screen would have left by now. A failure keeps it, with the text intact,
    // so the user can press send again.
    EXPECT_EQ(ui.topScreen(), screen);
    EXPECT_EQ(screen->descTextView()->text(), "   下午放学提前");
    // Two commands for three presses: the blank body never reached the terminal.
    EXPECT_EQ(terminal.commands("sendmsg").size(), 2u);
}

// The picker's groups and the send's reply in every hostile shape: the picker
// lists what it can read, and a send ends with its overlay gone and a message.
TEST_F(ComposeTest, EveryHostileReplyLeavesComposeUsable)
{
    testsupport::HostileReplySweep sweep;
    // These are the well-formed replies that the sweep starts from. One pupil in one group is
    // enough to reach the send.
    sweep.command(terminal, "getgroupinfo",
             Json{{"result", 1},
                 {"groupList",
                     {{{"group_id", "101"}, {"group_name", "一(1)班"},
                         {"group_members", {{{"id", "4001"}, {"name", "李小明"}, {"order_status", "0"}}}}}}}})
        .command(terminal, "sendmsg", Json{{"result", 1}, {"desc", "发送成功"}});
    sweep.run([&](const std::string&) {
        // A round may stop early and leave its alert up, which would cover the screen of the next
        // one. Alerts are answered by index because their button texts differ.
        while (ui().topAlert())
            ui().answerAlert(0);
        auto screen = NewSmsViewController::compose();
        UiDriver ui = open(screen);
        ASSERT_TRUE(ui.tapId("contacts"));
        ui.finishAnimations();
        ASSERT_TRUE(ui.topScreenAs<ContactViewController>());
        // A group list that could not be read is said in an alert or a toast.
        if (!testsupport::chooseEveryoneInPicker(ui, *navigation, *screen))
            return;
        typeBody(ui, "明天开运动会");
        ASSERT_TRUE(ui.tap("发送"));
        ASSERT_TRUE(ui.answerAlert("确定"));
        ASSERT_TRUE(testsupport::settleRequests());
        ui.finishAnimations();
        EXPECT_FALSE(ui.showsOverlayText("正在发送..."));
        // Whatever the reply looked like, the user must be told something, by an alert or by a
        // passing text.
        EXPECT_TRUE(ui.topAlert() || !ui.overlayTexts().empty());
        while (ui.topAlert())
            ui.answerAlert(0);
        // Clears the last text, so the next round's check sees only its own message.
        ui.advance(2);
    });
}

} // namespace
