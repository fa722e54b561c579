// The subject-column score screen as a teacher uses it against the fake
// terminal: students from the picker, subject columns, scores recorded when a
// field's editing ends, the batch list as JSON, failures and leaving.
#include "clients/familyschool/SMSMsg.h"
#include "familyschool/ContactViewController.h"
#include "familyschool/QLNSendListViewController.h"
#include "familyschool/QLNTextScore.h"
#include "familyschool/SMSDetailViewController.h"

#include "core/LoginerUtil.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

// Leaves out tel and order_des, so the picker has to load members that lack them.
Json scoreMember(const std::string& id, const std::string& name)
{
    return {{"id", id}, {"name", name}, {"order_status", "0"}};
}

class ScoreSendingTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The picker needs these values for its query and the score screen for its message: the id
        // 2001 comes back as sendid. They are stored before the screen is made.
        LoginerUtil::setSecret("accessToken", std::string("score-token"));
        UserDefaults::standard().setString("type", "1");
        UserDefaults::standard().setString("id", "2001");
        UserDefaults::standard().setString("smstype", "5");
        // 李小明 is in both groups: chosen twice by select-all.
        terminal.on("getgroupinfo",
            Json{{"result", 1},
                {"groupList",
                    {{{"group_id", "101"}, {"group_name", "一(1)班"},
                         {"group_members", {scoreMember("4001", "李小明"), scoreMember("4002", "张\"小红")}}},
                        {{"group_id", "102"}, {"group_name", "兴趣班"},
                            {"group_members",
                                {scoreMember("4003", "陈小刚"), scoreMember("4001", "李小明")}}}}}});
        // The default answer is success. A test of failures calls this again with another reply,
        // which takes the place of this one.
        terminal.on("sendmsgbatch", Json{{"result", 1}, {"desc", "发送成功"}});
        // A plain screen lies underneath so that the score screen has something to return to when
        // it leaves.
        show(std::make_shared<ViewController>());
        screen = std::make_shared<QLNSendListViewController>();
        navigation->pushViewController(screen, false);
        ui().finishAnimations();
    }

    // Goes through the real picker. An ASSERT that fails here ends this helper only; the calling
    // test runs on.
    void chooseAll()
    {
        UiDriver ui = this->ui();
        ASSERT_TRUE(ui.tapId("contacts"));
        ui.finishAnimations();
        auto picker = ui.topScreenAs<ContactViewController>();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(MainLoopWait::until([&] { return !picker->tablist().empty(); }));
        ASSERT_TRUE(ui.tapId("selectAll"));
        // Four ticks for three people, as 李小明 is ticked in both groups. The title must read 4 on a
        // second call too, so each picker has to open without the earlier ticks; otherwise the
        // select-all tap would clear them.
        ASSERT_TRUE(ui.tap("确定(4)"));
        ui.finishAnimations();
        ASSERT_EQ(ui.topScreen(), screen);
    }

    // Columns are told apart by their left edge alone. Comparing doubles exactly works because the
    // positions are small whole numbers: 10 for the names, then 70, 130 and so on for the
    // subjects.
    std::shared_ptr<QLNTextScore> columnAt(double x) const
    {
        for (const auto& view : screen->scrollView()->subviews())
            if (auto column = std::dynamic_pointer_cast<QLNTextScore>(view);
                column && column->frame().x() == x)
                return column;
        return nullptr;
    }

    // Column 1 is looked up at 70 + 60 = 130. Row 0 is the subject heading and the students start
    // at row 1. Gives null when the column is gone, which the clearing test uses as its check.
    std::shared_ptr<TextField> field(int column, int row) const
    {
        auto c = columnAt(70 + 60.0 * column);
        if (!c)
            return nullptr;
        for (const auto& view : c->subviews())
            if (auto f = std::dynamic_pointer_cast<TextField>(view); f && f->tag() == row)
                return f;
        return nullptr;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        if (auto c = columnAt(10))
            for (const auto& view : c->subviews())
                if (auto t = std::dynamic_pointer_cast<TextView>(view))
                    out.push_back(t->text());
        return out;
    }

    // Types into a field; its value is recorded when the next tap ends its editing.
    void enter(int column, int row, const std::string& text)
    {
        // Checked before use, since a wrong column or row gives null.
        auto f = field(column, row);
        ASSERT_NE(f, nullptr) << column << "/" << row;
        UiDriver ui = this->ui();
        ASSERT_TRUE(ui.tap(*f));
        ASSERT_TRUE(Keyboard::sharedKeyboard().type(text));
        // Giving up the focus ends the editing, and that is the moment the screen records the
        // value. Without it the text would stand in the field but not in the list to be sent.
        ASSERT_TRUE(f->resignFirstResponder());
    }

    // Parses without exceptions: a malformed list gives a discarded value that fails the
    // comparison. Valid only while the batch is the last command the terminal received.
    Json sentList() const { return Json::parse(terminal.lastCommand().field("msglist"), nullptr, false); }

    std::shared_ptr<QLNSendListViewController> screen;
};

TEST_F(ScoreSendingTest, ScoresGoOutAsOneJsonBatchAndTheScreenLeaves)
{
    UiDriver ui = this->ui();
    ASSERT_TRUE(ui.tap("增加")); // nothing before a selection
    EXPECT_EQ(screen->numText(), 0);
    chooseAll();
    // 李小明 keeps the place of the first appearance and is not repeated. The rows are therefore 1
    // for 李小明, 2 for 张"小红 and 3 for 陈小刚.
    EXPECT_EQ(names(), (std::vector<std::string>{"李小明", "张\"小红", "陈小刚"}));
    ASSERT_TRUE(ui.tap("增加"));
    ASSERT_TRUE(ui.tap("增加"));
    enter(0, 0, "语文");
    enter(1, 0, "数学");
    // This makes 张"小红 the first entry of the list although the row is second: entries stand in the
    // order in which students first got a score.
    enter(1, 2, "85"); // 张"小红 first
    enter(0, 1, "90");
    enter(1, 1, "95");

    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("sendmsgbatch").size() == 1; }));
    const auto command = terminal.lastCommand();
    EXPECT_EQ(command.field("msgtype"), "4");
    EXPECT_EQ(command.field("sendmode"), "0");
    EXPECT_EQ(command.field("sendid"), "2001");
    EXPECT_FALSE(command.hasField("title"));
    // Each subject is followed by a space and the score, with nothing between subjects, so 90 and
    // 95 become "语文 90数学 95". 陈小刚 has no score and is left out. The quote in the name must arrive
    // escaped, or the list would not parse.
    EXPECT_EQ(sentList(),
        Json::parse(R"([{"recivid":"4002","messagecontent":"数学 85","username":"张\"小红"},)"
                    R"({"recivid":"4001","messagecontent":"语文 90数学 95","username":"李小明"}])"));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("发送成功"); }));
    // The screen stays while the success message shows and leaves after the clock has moved on.
    EXPECT_EQ(ui.topScreen(), screen);
    ui.advance(1);
    ui.finishAnimations();
    EXPECT_NE(ui.topScreen(), screen);
}

TEST_F(ScoreSendingTest, ChecksComeInOrderAndAFailedSendCanBeRepeated)
{
    UiDriver ui = this->ui();
    ASSERT_TRUE(ui.tap("发送"));
    EXPECT_TRUE(ui.showsOverlayText("发送人不能为空，请选择！"));
    // Lets the message go before the next step, so that the next overlay found is a new one.
    ui.advance(2);
    chooseAll();
    ASSERT_TRUE(ui.tap("增加"));
    ASSERT_TRUE(ui.tap("发送"));
    // An added column with nothing typed in it does not count as a score. Like the missing
    // recipients, this is caught before anything reaches the terminal.
    EXPECT_TRUE(ui.showsOverlayText("请先录入成绩！"));
    ui.advance(2);
    EXPECT_TRUE(terminal.commands("sendmsgbatch").empty());

    // A score under a column without a subject name goes out alone.
    enter(0, 3, "77");
    terminal.on("sendmsgbatch", [](const testsupport::ServiceCommand&) {
        return testsupport::LoopbackReply::text("down", "text/html", 500);
    });
    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("通讯失败"); }));
    // The button must come back after a failure, since the next tap on it repeats the send.
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    ui.advance(2);
    terminal.on("sendmsgbatch", Json{{"result", "0"}, {"desc", "成绩格式不对"}});
    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("成绩格式不对"); }));
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    // One command for the failed request and one for the refused one. The list checked below is
    // that of the second, so the failure did not lose the score.
    ASSERT_EQ(terminal.commands("sendmsgbatch").size(), 2u);
    EXPECT_EQ(sentList(), Json::parse(R"([{"recivid":"4003","messagecontent":"77","username":"陈小刚"}])"));
}

TEST_F(ScoreSendingTest, NewSelectionOrClearingDropsColumnsAndScores)
{
    UiDriver ui = this->ui();
    chooseAll();
    ASSERT_TRUE(ui.tap("增加"));
    enter(0, 0, "语文");
    enter(0, 1, "90");
    // Two fields were filled, but the heading is no entry of its own: one student has a score, so
    // there is one entry.
    EXPECT_EQ(screen->sendArr().size(), 1u);
    ASSERT_TRUE(ui.tap("清空"));
    EXPECT_EQ(screen->numText(), 0);
    EXPECT_EQ(field(0, 0), nullptr);
    EXPECT_TRUE(screen->sendArr().empty());
    // Clearing drops the columns and the scores but keeps the students, so "增加" works again
    // without a new selection.
    EXPECT_EQ(names().size(), 3u);

    ASSERT_TRUE(ui.tap("增加"));
    enter(0, 1, "90");
    // The same people are chosen again, and the columns still go: a confirmed selection starts the
    // grid afresh even when nobody changed.
    chooseAll();
    EXPECT_EQ(field(0, 0), nullptr);
    EXPECT_TRUE(screen->sendArr().empty());
    EXPECT_EQ(names().size(), 3u);
    EXPECT_EQ(screen->scrollView()->contentSize().height, 300);
}

TEST_F(ScoreSendingTest, ATapBesideTheGridRecordsTheScoreBeingTyped)
{
    UiDriver ui = this->ui();
    chooseAll();
    ASSERT_TRUE(ui.tap("增加"));
    // Types by hand instead of through enter, which would end the editing itself and leave nothing
    // for the tap below to prove.
    ASSERT_TRUE(ui.tap(*field(0, 2)));
    ASSERT_TRUE(Keyboard::sharedKeyboard().type("88"));
    EXPECT_TRUE(screen->sendArr().empty());
    // Between the "收件人:" caption and the grid (the view starts under the
    // 64-point bars), where nothing but the view takes the touch.
    ui.tapAt(Point{40, 64 + 51});
    ASSERT_EQ(screen->sendArr().size(), 1u);
    EXPECT_EQ(screen->sendArr()[0].receveId, "4002");
    // The scores of an entry are keyed by column, counted from 0, so the first subject's score is
    // found under 0.
    EXPECT_EQ(screen->sendArr()[0].kindDic.at(0), "88");
}

TEST_F(ScoreSendingTest, TheDetailsReplyAddressesTheSenderAndItsForwardKeepsTheText)
{
    auto message = std::make_shared<SMSMsg>();
    message->sendername = "王家长";
    message->senderid = "3007";
    message->content = "孩子这次考得怎样？";
    // Forwarding is tested first because a reply fills in the recipient. In the other order the
    // check for an empty recipient field would meet the name left by the reply.
    NotificationCenter::defaultCenter().post(SMSDetailViewController::kForwardNotification, message);
    EXPECT_EQ(screen->contantTitle(), message->content);
    EXPECT_TRUE(screen->userTextField()->text().empty());

    NotificationCenter::defaultCenter().post(SMSDetailViewController::kReplyNotification, message);
    EXPECT_EQ(screen->userTextField()->text(), "王家长");
    // The reply takes over the sender's id along with the name; the name is for display and the id
    // is what identifies the recipient.
    EXPECT_EQ(screen->recivID(), "3007");
    // The sender is the recipient: no picker is offered.
    EXPECT_TRUE(screen->userButton()->isHidden());
}

// Drawn into the build's screenshots folder to be checked by eye.
TEST_F(ScoreSendingTest, Screenshot)
{
    UiDriver ui = this->ui();
    chooseAll();
    ASSERT_TRUE(ui.tap("增加"));
    ASSERT_TRUE(ui.tap("增加"));
    enter(0, 0, "语文");
    enter(1, 0, "数学");
    enter(0, 1, "90");
    enter(1, 2, "85");
    ui.advance(0.5);
    // No expectation reads the picture. The scores are entered so that it shows filled cells next
    // to empty ones, with the last student's row left blank.
    saveScreenshot("messaging-score-columns.png");
}

} // namespace
