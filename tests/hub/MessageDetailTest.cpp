// The message detail: what it shows and offers per box and category, the
// favourite, remove-from-favourites and report requests against the fake
// terminal, and the hand-over to compose.
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "core/LoginerUtil.h"
#include "familyschool/SMSDetailViewController.h"
#include "clients/familyschool/SMSMsg.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Stands in for the message box that opened the detail and counts what the detail reports to it.
// On a removal it also notes how many alerts were visible at that moment, which lets a test prove
// that the delegate is told before the alert appears.
class DetailListener : public SMSDetailViewControllerDelegate {
public:
    void SMSDetailViewControllerDidCancelFav(SMSDetailViewController&) override
    {
        ++cancelled;
        alertsWhenTold = platform::AlertView::visibleAlerts().size();
    }
    void SMSDetailViewControllerDidSend(SMSDetailViewController&) override { ++sent; }
    int cancelled = 0;
    int sent = 0;
    size_t alertsWhenTold = 0;
};

// Fixture for the detail tests. handOver() writes the user defaults that say which box and
// category the message comes from, and open() then builds the detail and gives it the shared
// message record, so handOver() has to come first. The tests press buttons and check the command
// the fake terminal received, the alert or toast, and what the listener was told.
class MessageDetailTest : public ScreenTest {
protected:
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", "tok");
        terminal.expectToken("tok");
        // Values that could be mixed up differ on purpose: senderid is 2001 and sendUserId 3001,
        // and msg_type is 3 while the handed-over sendType is 2 or 10. A sent command thus shows
        // which of them it was built from.
        message = std::make_shared<SMSMsg>(SMSMsg::fromDict(
            Json{{"msg_id", "77"}, {"content", "明天春游，请带水壶。"}, {"timestamp", "2026-12-10 08:30"},
                {"sendername", "王老师"}, {"senderid", "2001"}, {"sendUserId", "3001"}, {"msg_type", "3"},
                {"receiver", "李明家长,张华家长"}, {"student_id", "501"}}));
    }
    // Clears the token again, so that the next test does not start with this one's.
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Writes the same three keys that the hub's entries write. Tests in which the send type plays
    // no part can leave it at "2".
    void handOver(const std::string& box, const std::string& category, const std::string& sendType = "2")
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("commandType", box);
        defaults.setString("smstype", category);
        defaults.setString("sendType", sendType);
    }

    // Opens the detail the way a box does: make, delegate, notification, push.
    UiDriver open()
    {
        // A blank screen at the bottom of the stack gives the detail something to return to when
        // it closes, and puts it at depth 2.
        UiDriver ui = show(std::make_shared<platform::ViewController>());
        detail = std::make_shared<SMSDetailViewController>();
        detail->setDelegate(listener);
        // The detail gets its message through this notification, not through a setter. It has to
        // exist before the post, because a notification reaches only observers already registered,
        // and the post comes before the push, so the message is there when the screen appears.
        platform::NotificationCenter::defaultCenter().post(
            SMSDetailViewController::kDetailNotification, message);
        navigation->pushViewController(detail, true);
        ui.finishAnimations();
        return ui;
    }

    // A button counts as shown when it is not hidden itself and is also on screen, so one inside a
    // hidden or removed parent does not pass.
    bool shown(const std::shared_ptr<platform::Button>& button, UiDriver& ui) const
    {
        return !button->isHidden() && ui.isOnScreen(*button);
    }

    // One record shared with the detail, not a copy. Tests compare the pointer and also look for
    // changes the detail makes in it.
    std::shared_ptr<SMSMsg> message;
    std::shared_ptr<SMSDetailViewController> detail;
    std::shared_ptr<DetailListener> listener = std::make_shared<DetailListener>();
};

TEST_F(MessageDetailTest, ButtonsAndCaptionFollowTheBoxAndCategory)
{
    // Box and category decide together. Category 7 offers a reply in receive_box but neither reply
    // nor forward in fav_box. The caption depends on the box: send_box names the receivers, the
    // other boxes the sender. The report button is expected in all of these cases.
    const struct {
        const char* box;
        const char* category;
        bool reply, forward, fav;
        const char* caption;
        const char* name;
    } cases[] = {
        {"receive_box", "2", true, false, true, "发件人:", "王老师"},
        {"receive_box", "7", true, false, true, "发件人:", "王老师"},
        {"receive_box", "3", true, true, true, "发件人:", "王老师"},
        {"send_box", "1", false, true, false, "收件人:", "李明家长,张华家长"},
        {"send_box", "6", true, true, false, "收件人:", "李明家长,张华家长"},
        {"fav_box", "7", false, false, true, "发件人:", "王老师"},
        {"fav_box", "2", false, true, true, "发件人:", "王老师"},
        {"getschedule", "7", true, false, false, "发件人:", "王老师"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.category);
        handOver(c.box, c.category);
        UiDriver ui = open();
        EXPECT_EQ(ui.navigationTitle(), "详细信息");
        EXPECT_EQ(shown(detail->replyButton(), ui), c.reply);
        EXPECT_EQ(shown(detail->forwardButton(), ui), c.forward);
        EXPECT_EQ(shown(detail->favButton(), ui), c.fav);
        EXPECT_TRUE(shown(detail->reportButton(), ui));
        EXPECT_TRUE(ui.shows(c.caption));
        EXPECT_TRUE(ui.shows(c.name));
        EXPECT_TRUE(ui.shows("2026-12-10 08:30"));
        EXPECT_EQ(detail->sms_content()->text(), "明天春游，请带水壶。");
        // The favourites box offers removal, on the bar and in the layout.
        const bool favBox = std::string(c.box) == "fav_box";
        EXPECT_EQ(
            detail->navigationFavButton()->currentImage()->name(), favBox ? "newsms_fav" : "title_btn_unfav");
        EXPECT_EQ(ui.shows("取消收藏"), favBox);
    }
}

// Checks the command built for a favourite and what happens around it: one request despite two
// presses, the overlay while it runs, and the server's text in an alert. Confirming the alert
// leaves the detail open, unlike after a removal.
TEST_F(MessageDetailTest, FavouriteFromTheInboxSendsTheHandedOverTypeAndStays)
{
    handOver("receive_box", "3", "10");
    // A result of 0 still counts as an answer: its desc goes into the alert just as a success
    // would.
    terminal.on("fav_msg", Json{{"result", "0"}, {"desc", "已经收藏过了"}});
    UiDriver ui = open();
    ASSERT_TRUE(ui.tap(*detail->favButton()));
    EXPECT_TRUE(ui.showsOverlayText("加载中..."));
    // A second press (on the bar) while the request runs sends nothing more.
    ASSERT_TRUE(ui.tap(*detail->navigationFavButton()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.topAlert() != nullptr; }));
    ASSERT_EQ(terminal.commands("fav_msg").size(), 1u);
    const auto sent = terminal.lastCommand();
    EXPECT_TRUE(sent.envelopeOk()) << sent.describeProblems();
    EXPECT_EQ(sent.field("msg_id"), "77");
    // The handed-over sendType 10 is sent, not the record's own msg_type, which is 3.
    EXPECT_EQ(sent.field("msg_type"), "10");
    EXPECT_EQ(sent.field("send_id"), "2001");
    EXPECT_EQ(sent.field("send_name"), "王老师");
    EXPECT_EQ(sent.field("send_content"), "明天春游，请带水壶。");
    EXPECT_EQ(sent.field("send_date"), "2026-12-10 08:30");
    EXPECT_EQ(sent.field("student_id"), "501");
    EXPECT_EQ(ui.topAlert()->title(), "收藏信息");
    EXPECT_EQ(ui.topAlert()->message(), "已经收藏过了");
    ui.finishAnimations();
    EXPECT_FALSE(ui.showsOverlayText("加载中..."));
    ASSERT_TRUE(ui.answerAlert("确定"));
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), detail);
}

// In the outbox the user is the sender, so the record may lack a name. An empty one is filled in
// before sending: with the user's own name for type "1", with the child's name for type "3". A
// name already present is kept.
TEST_F(MessageDetailTest, FavouriteFromTheOutboxCompletesTheSenderInTheRecord)
{
    const struct {
        const char* userType;
        const char* sendername;
        const char* expected;
    } cases[] = {
        {"1", "", "王老师本人"},
        {"3", "", "李小明"},
        {"3", "原名", "原名"},
    };
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("userName", "王老师本人");
    ASSERT_TRUE(LoginerUtil::setChildrensClasses(
        Json{{"12", Json{{"children_name", "李小明"}, {"children_CLASS_ID", "12"}}}}));
    terminal.on("fav_msg", Json{{"result", "1"}, {"desc", "收藏成功"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.userType) + " " + c.sendername);
        // The detail takes the user type from the key "type", while the hub's tests set
        // "user_type_qln".
        defaults.setString("type", c.userType);
        handOver("send_box", "6", "10");
        // The detail writes the completed sender into this shared record, so name and id are reset
        // for each case. Without that the second case would find 王老师本人 already filled in and keep
        // it.
        message->sendername = c.sendername;
        message->senderid = "2001";
        terminal.clear();
        terminal.on("fav_msg", Json{{"result", "1"}, {"desc", "收藏成功"}});
        UiDriver ui = open();
        // The outbox hides the layout's button; the bar's button favourites.
        ASSERT_TRUE(ui.tap(*detail->navigationFavButton()));
        ASSERT_TRUE(MainLoopWait::until([&] { return ui.topAlert() != nullptr; }));
        const auto sent = terminal.lastCommand();
        // From the outbox msg_type is 2, although 10 was handed over, and send_id is the record's
        // sendUserId 3001 in place of senderid 2001.
        EXPECT_EQ(sent.field("msg_type"), "2");
        EXPECT_EQ(sent.field("send_id"), "3001");
        EXPECT_EQ(sent.field("send_name"), c.expected);
        // The opener's own record carries the completed sender.
        EXPECT_EQ(message->sendername, c.expected);
        EXPECT_EQ(message->senderid, "3001");
        // Dismisses the alert, because the next case waits for a top alert and would otherwise be
        // satisfied by this one.
        ui.answerAlert(0);
    }
}

// The order is the point here: the reply arrives, the delegate is told, the alert goes up, and the
// screen closes once the alert is answered.
TEST_F(MessageDetailTest, RemovingAFavouriteTellsTheDelegateFirstAndClosesAfterTheAlert)
{
    handOver("fav_box", "2");
    terminal.on("cancelfav_msg", Json{{"result", "1"}, {"desc", "已取消收藏"}});
    UiDriver ui = open();
    ASSERT_TRUE(ui.tap(*detail->navigationFavButton()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.topAlert() != nullptr; }));
    EXPECT_EQ(terminal.lastCommand().field("msg_id"), "77");
    EXPECT_EQ(listener->cancelled, 1);
    // Zero alerts at the time of the call shows that the delegate heard of the removal before the
    // alert was up.
    EXPECT_EQ(listener->alertsWhenTold, 0u);
    EXPECT_EQ(ui.topAlert()->title(), "取消收藏");
    EXPECT_EQ(ui.topAlert()->message(), "已取消收藏");
    EXPECT_EQ(ui.topScreen(), detail);
    ASSERT_TRUE(ui.answerAlert("确定"));
    ui.finishAnimations();
    EXPECT_NE(ui.topScreen(), detail);
}

TEST_F(MessageDetailTest, TransportFailuresShowTheCommunicationToastAndKeepTheScreen)
{
    for (const char* box : {"receive_box", "fav_box"}) {
        SCOPED_TRACE(box);
        handOver(box, "3");
        // Both commands fail, since the bar's button sends fav_msg from receive_box and
        // cancelfav_msg from fav_box.
        for (const char* command : {"fav_msg", "cancelfav_msg"})
            terminal.on(command, [](const auto&) { return LoopbackReply::text("down", "text/plain", 500); });
        UiDriver ui = open();
        ASSERT_TRUE(ui.tap(*detail->navigationFavButton()));
        ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("通讯失败"); }));
        ui.finishAnimations();
        EXPECT_FALSE(ui.showsOverlayText("加载中..."));
        EXPECT_FALSE(ui.topAlert());
        // A removal that failed must not be reported, or the opener would treat a message that is
        // still a favourite as removed.
        EXPECT_EQ(listener->cancelled, 0);
        EXPECT_EQ(ui.topScreen(), detail);
    }
}

TEST_F(MessageDetailTest, ReportSendsTheTextAndJudgesTheResultAlone)
{
    // Success means a result of 1, as text or as a number. A 0, a missing result and a dropped
    // connection all end in the failure toast, and desc has no influence on it.
    const struct {
        Json reply;
        bool fails;
        const char* toast;
    } cases[] = {
        {Json{{"result", "1"}}, false, SMSDetailViewController::kReportDone},
        {Json{{"result", 1}}, false, SMSDetailViewController::kReportDone},
        {Json{{"result", "0"}, {"desc", "x"}}, false, SMSDetailViewController::kReportFailed},
        {Json{{"desc", "无结果"}}, false, SMSDetailViewController::kReportFailed},
        {nullptr, true, SMSDetailViewController::kReportFailed},
    };
    handOver("receive_box", "3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        terminal.clear();
        if (c.fails)
            terminal.on("feedback", [](const auto&) { return LoopbackReply::closeConnection(); });
        else
            terminal.on("feedback", c.reply);
        UiDriver ui = open();
        ASSERT_TRUE(ui.tap("举报"));
        ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText(c.toast); }));
        // The sent text is compared only in the cases that got a reply.
        if (!c.fails) {
            // The text starts with the stored REPORT value, followed by the type, the box and the
            // message id. No REPORT is stored at this point, so the first part reads "(null)";
            // once it is set below, 家校互动 takes that place.
            EXPECT_EQ(
                terminal.lastCommand().field("content"), "(null) msgType:3 commandType:receive_box msgId:77");
        }
    }
    platform::UserDefaults::standard().setString("REPORT", "家校互动");
    UiDriver ui = open();
    EXPECT_EQ(detail->reportText(), "家校互动 msgType:3 commandType:receive_box msgId:77");
}

// Both buttons open compose and pass the message on by notification, but in opposite order. A
// reply also sets the default "reply" to "1", which a forward leaves alone.
TEST_F(MessageDetailTest, ReplyAndForwardHandTheMessageToCompose)
{
    handOver("receive_box", "3");
    // One entry per notification. The stack depth is taken while the notification is being
    // delivered, which shows whether compose had been pushed by then.
    struct Seen {
        std::string name;
        size_t stackDepth;
        std::shared_ptr<SMSMsg> sms;
    };
    std::vector<Seen> seen;
    UiDriver ui = open();
    auto record = [&](const platform::Notification& n) {
        seen.push_back(
            {n.name, ui.navigationStack().size(), std::any_cast<std::shared_ptr<SMSMsg>>(n.object)});
    };
    auto replies = platform::NotificationCenter::defaultCenter().addObserver(
        SMSDetailViewController::kReplyNotification, record);
    auto forwards = platform::NotificationCenter::defaultCenter().addObserver(
        SMSDetailViewController::kForwardNotification, record);

    ASSERT_TRUE(ui.tap("回复"));
    ui.finishAnimations();
    ASSERT_EQ(seen.size(), 1u);
    // A reply is announced once compose is on the stack, a forward before it is.
    EXPECT_EQ(seen[0].stackDepth, 3u);
    // The very same record is passed on, not a copy of it.
    EXPECT_EQ(seen[0].sms, message);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("reply"), "1");
    EXPECT_EQ(ui.navigationStack().size(), 3u);

    // Set back to "0" so that the check after the forward can tell that it did not write "1".
    // Popping compose then returns to the detail at depth 2, where the second button can be
    // pressed.
    platform::UserDefaults::standard().setString("reply", "0");
    navigation->popViewController(false);
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("转发"));
    ui.finishAnimations();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].name, SMSDetailViewController::kForwardNotification);
    EXPECT_EQ(seen[1].stackDepth, 2u);
    EXPECT_EQ(seen[1].sms, message);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("reply"), "0");
    EXPECT_EQ(ui.navigationStack().size(), 3u);

    // Compose tells the detail that a message was sent, and the detail passes this on to its own
    // delegate.
    detail->NewSmsViewControllerDidSend();
    EXPECT_EQ(listener->sent, 1);
}

TEST_F(MessageDetailTest, ListensForItsMessageOnlyUntilItFirstDisappears)
{
    handOver("receive_box", "3");
    UiDriver ui = open();
    // A separate object with other text, so the pointer comparison at the end shows whether the
    // detail took it over.
    auto other = std::make_shared<SMSMsg>(*message);
    other->content = "另一条";
    // Covering the detail with another screen makes it disappear for the first time, which ends
    // its listening. A message posted for a later detail then cannot replace the one this screen
    // holds.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    ui.finishAnimations();
    platform::NotificationCenter::defaultCenter().post(SMSDetailViewController::kDetailNotification, other);
    EXPECT_EQ(detail->sms(), message);
}

} // namespace

// Every reply of the detail (favourite, removal, report) in every hostile shape:
// each request ends with its message on screen and the loading overlay gone.
TEST_F(MessageDetailTest, EveryHostileReplyEndsWithAMessage)
{
    testsupport::HostileReplySweep sweep;
    // The three well-formed replies the sweep starts from. The favourites box is included in the
    // loop because removal is sent from there and from nowhere else in this test.
    sweep.command(terminal, "fav_msg", Json{{"result", "1"}, {"desc", "收藏成功"}})
        .command(terminal, "cancelfav_msg", Json{{"result", "1"}, {"desc", "已取消收藏"}})
        .command(terminal, "feedback", Json{{"result", "1"}});
    sweep.run([&](const std::string&) {
        for (const char* box : {"receive_box", "fav_box"}) {
            SCOPED_TRACE(box);
            handOver(box, "3");
            UiDriver ui = open();
            ASSERT_TRUE(ui.tap(*detail->navigationFavButton()));
            ASSERT_TRUE(testsupport::settleRequests());
            ui.finishAnimations();
            EXPECT_FALSE(ui.showsOverlayText("加载中..."));
            // Which of the two appears depends on the shape: a reply that can still be read ends
            // in an alert, a failed one in the toast.
            EXPECT_TRUE(ui.topAlert() || ui.showsOverlayText("通讯失败"));
            // Alerts are answered and time is moved on before the next round, so that a message
            // left from this one is not mistaken for the next one's.
            while (ui.topAlert())
                ui.answerAlert(0);
            ui.advance(2);
        }
        UiDriver ui = open();
        ASSERT_TRUE(ui.tap("举报"));
        ASSERT_TRUE(testsupport::settleRequests());
        // A report ends in one of its own two toasts and not in an alert, so either text is
        // accepted here.
        EXPECT_TRUE(ui.showsOverlayText(SMSDetailViewController::kReportDone)
            || ui.showsOverlayText(SMSDetailViewController::kReportFailed));
        ui.advance(2);
    });
}
