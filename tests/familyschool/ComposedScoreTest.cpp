// The composed-text score screen the message box opens, as a teacher uses it
// against the fake terminal: the exam, students from the picker (each once),
// subjects added and removed with their scores, the checks in order, the
// batch as JSON, failures and leaving.
#include "clients/familyschool/ContactItem.h"
#include "familyschool/ContactViewController.h"
#include "familyschool/QLNSendListViewController2.h"

#include "core/LoginerUtil.h"
#include "PickerSteps.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"
#include "widgets/QLNTitleView1.h"
#include "widgets/QLNTitleView3.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

Json composedMember(const std::string& id, const std::string& name)
{
    return {{"id", id}, {"name", name}, {"order_status", "0"}};
}

class ComposedScoreTest : public ScreenTest {
protected:
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string("composed-token"));
        UserDefaults::standard().setString("type", "1");
        UserDefaults::standard().setString("id", "2001");
        UserDefaults::standard().setString("smstype", "5");
        // 李小明 stands in both groups.
        terminal.on("getgroupinfo",
            Json{{"result", 1},
                {"groupList",
                    {{{"group_id", "101"}, {"group_name", "一(1)班"},
                         {"group_members",
                             {composedMember("4001", "李小明"), composedMember("4002", "张\"小红")}}},
                        {{"group_id", "102"}, {"group_name", "兴趣班"},
                            {"group_members", {composedMember("4001", "李小明")}}}}}});
        terminal.on("sendmsgbatch", Json{{"result", 1}, {"desc", "发送成功"}});
        show(std::make_shared<ViewController>());
        screen = std::make_shared<QLNSendListViewController2>();
        navigation->pushViewController(screen, false);
        ui().finishAnimations();
    }

    // Picks every pupil the class list offers: "确定(N)" names how many.
    void chooseAll(const std::string& confirm = "确定(3)")
    {
        UiDriver ui = this->ui();
        ASSERT_TRUE(ui.tap("选择学生"));
        ui.finishAnimations();
        auto picker = ui.topScreenAs<ContactViewController>();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(MainLoopWait::until([&] { return !picker->tablist().empty(); }));
        ASSERT_TRUE(ui.tapId("selectAll"));
        ASSERT_TRUE(ui.tap(confirm));
        ui.finishAnimations();
        ASSERT_EQ(ui.topScreen(), screen);
    }

    // A class of six, all chosen, with one subject: a grid taller than what the keyboard leaves.
    void sixPupilsOneSubject()
    {
        Json members = Json::array();
        for (int i = 1; i <= 6; ++i)
            members.push_back(composedMember(std::to_string(4100 + i), "学生" + std::to_string(i)));
        terminal.on("getgroupinfo",
            Json{{"result", 1},
                {"groupList",
                    {{{"group_id", "101"}, {"group_name", "一(1)班"}, {"group_members", members}}}}});
        ASSERT_NO_FATAL_FAILURE(chooseAll("确定(6)"));
        ASSERT_TRUE(ui().tap("增加科目"));
    }

    template<class Cell>
    std::shared_ptr<Cell> cell(int row, int column) const
    {
        for (const auto& view : screen->scrollView()->subviews())
            if (auto c = std::dynamic_pointer_cast<Cell>(view);
                c && c->point.x == row && c->point.y == column)
                return c;
        return nullptr;
    }

    void enter(const std::shared_ptr<TextField>& field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        UiDriver ui = this->ui();
        ASSERT_TRUE(ui.tap(*field));
        ASSERT_TRUE(Keyboard::sharedKeyboard().type(text));
        ASSERT_TRUE(field->resignFirstResponder());
    }
    void subject(int column, const std::string& name)
    {
        enter(cell<QLNTitleView1>(0, column)->kemuTextField(), name);
    }
    void score(int row, int column, const std::string& value)
    {
        enter(cell<QLNTitleView3>(row, column)->countTextField(), value);
    }

    std::shared_ptr<QLNSendListViewController2> screen;
};

TEST_F(ComposedScoreTest, EachStudentGetsOneComposedText)
{
    UiDriver ui = this->ui();
    ASSERT_TRUE(ui.tap("增加科目"));
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "请添加联系人");
    ui.answerAlert("确定");

    enter(screen->placeTextField(), "期中考试");
    chooseAll();
    ASSERT_EQ(screen->dataArray1().size(), 2u); // chosen twice, listed once
    ASSERT_TRUE(ui.tap("增加科目"));
    ASSERT_TRUE(ui.tap("增加科目"));
    EXPECT_EQ(screen->scrollView()->contentSize(), (Size{170, 140}));
    subject(1, "语文");
    subject(2, "数学");
    score(1, 1, "90");
    score(1, 2, "85");
    score(2, 1, "88");
    score(2, 2, "92");
    // As with notices, the sheet goes out only once the teacher confirms.
    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), QLNSendListViewController2::kConfirmTitle);
    ASSERT_TRUE(ui.answerAlert("取消"));
    ui.runPending();
    EXPECT_TRUE(terminal.commands("sendmsgbatch").empty());
    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_TRUE(ui.answerAlert("确定"));
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("sendmsgbatch").size() == 1; }));
    const auto command = terminal.lastCommand();
    EXPECT_EQ(command.field("msgtype"), "4");
    EXPECT_EQ(command.field("sendid"), "2001");
    // The protocol's key order, the JSON library's escaping.
    EXPECT_EQ(command.field("msglist"),
        R"([{"recivid":"4001","messagecontent":"李小明您的孩子在期中考试中 语文:90数学:85","username":"李小明"},)"
        R"({"recivid":"4002","messagecontent":"张\"小红您的孩子在期中考试中 语文:88数学:92","username":"张\"小红"}])");
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("发送成功"); }));
    // Sent: a second press before the screen has gone sends nothing more.
    screen->sendMsg();
    EXPECT_EQ(ui.topAlert(), nullptr);
    ui.advance(1);
    ui.finishAnimations();
    EXPECT_NE(ui.topScreen(), screen);
    screen->sendMsg();
    ui.runPending();
    EXPECT_EQ(terminal.commands("sendmsgbatch").size(), 1u);
}

TEST_F(ComposedScoreTest, TheGridShowsItsHeaderRowWholeAgainOnceTheKeyboardGoesDown)
{
    ASSERT_NO_FATAL_FAILURE(sixPupilsOneSubject());
    UiDriver ui = this->ui();
    auto grid = screen->scrollView();
    const double fullHeight = grid->frame().height();
    ASSERT_LE(grid->contentSize().height, fullHeight) << "the whole grid fits without the keyboard";

    // The keyboard up for the last score: the grid is shorter, and the teacher drags it to its end.
    auto last = cell<QLNTitleView3>(6, 1);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(ui.tap(*last->countTextField()));
    ui.finishAnimations();
    ASSERT_LT(grid->frame().height(), grid->contentSize().height);
    UiMotion(ui).drag(*grid, 0, -(grid->contentSize().height - grid->frame().height()) - 20);
    ui.finishAnimations();
    ASSERT_GT(grid->contentOffset().y, 0);

    ASSERT_TRUE(last->countTextField()->resignFirstResponder());
    ui.finishAnimations();
    EXPECT_EQ(grid->frame().height(), fullHeight);
    EXPECT_EQ(grid->contentOffset(), grid->minimumContentOffset()) << "the header row is whole again";
    EXPECT_TRUE(ui.shows("科目")) << "and its corner shows";
}

TEST_F(ComposedScoreTest, AScoreTappedInTheLastRowsShowsAboveTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(sixPupilsOneSubject());
    UiDriver ui = this->ui();
    auto grid = screen->scrollView();
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    // The first score typed, then the grid dragged to its end for each of the
    // last rows: the tap ends the editing (the grid has its room back for a
    // moment), and the tapped field takes the keyboard.
    ASSERT_TRUE(ui.tap(*cell<QLNTitleView3>(1, 1)->countTextField()));
    ui.finishAnimations();
    for (int row : {6, 4, 5}) {
        SCOPED_TRACE("row " + std::to_string(row));
        UiMotion(ui).drag(*grid, 0, -(grid->contentSize().height - grid->frame().height()) - 20);
        ui.finishAnimations();
        auto field = cell<QLNTitleView3>(row, 1)->countTextField();
        ASSERT_TRUE(ui.tap(*field));
        ui.finishAnimations();
        ASSERT_TRUE(field->isFirstResponder());
        ASSERT_TRUE(keyboard.isVisible());
        const Rect shown = field->convertRectToView(field->bounds(), nullptr);
        const Rect gridShown = grid->convertRectToView(grid->bounds(), nullptr);
        EXPECT_LE(shown.maxY(), keyboard.frame().y()) << "the field lies above the keyboard";
        EXPECT_GE(shown.minY(), gridShown.minY()) << "and inside the grid";
        ASSERT_TRUE(keyboard.type(std::to_string(80 + row)));
        EXPECT_EQ(field->text(), std::to_string(80 + row));
    }
}

TEST_F(ComposedScoreTest, ChecksInOrderAndSubjectsShiftScores)
{
    UiDriver ui = this->ui();
    auto expectRefusal = [&](const std::string& text) {
        ASSERT_TRUE(ui.tap("发送"));
        EXPECT_TRUE(ui.showsOverlayText(text)) << text;
        ui.advance(2);
    };
    expectRefusal("发送人不能为空，请选择！");
    chooseAll();
    expectRefusal("内容不能为空，请填写！");
    ASSERT_TRUE(ui.tap("增加科目"));
    ASSERT_TRUE(ui.tap("增加科目"));
    expectRefusal("内容不能为空，请填写！");
    subject(2, "数学"); // only the second is named
    score(1, 1, "90");
    score(1, 2, "85");
    expectRefusal("未填充完整！");
    EXPECT_TRUE(terminal.commands("sendmsgbatch").empty());

    // Removing the first subject leaves each student's score of the second.
    cell<QLNTitleView1>(0, 1)->deleteTapped();
    EXPECT_EQ(screen->dataArray2(), (std::vector<std::string>{"数学"}));
    EXPECT_EQ(screen->dataArray1()[0]->scoreArray, (std::vector<std::string>{"85"}));
    EXPECT_EQ(cell<QLNTitleView3>(1, 1)->countTextField()->text(), "85");
    EXPECT_EQ(cell<QLNTitleView3>(1, 2), nullptr);

    // Removing all and adding one again starts from empty scores.
    ASSERT_TRUE(ui.tap("清空科目"));
    ASSERT_TRUE(ui.tap("增加科目"));
    EXPECT_EQ(cell<QLNTitleView3>(1, 1)->countTextField()->text(), "");
    EXPECT_EQ(cell<QLNTitleView1>(0, 1)->kemuTextField()->text(), "");
}

TEST_F(ComposedScoreTest, FailedSendCanBeRepeatedWithEachStudentOnce)
{
    UiDriver ui = this->ui();
    chooseAll();
    ASSERT_TRUE(ui.tap("增加科目"));
    subject(1, "语文");
    score(1, 1, "90");
    score(2, 1, "80");
    terminal.on("sendmsgbatch", [](const testsupport::ServiceCommand&) {
        return testsupport::LoopbackReply::text("down", "text/html", 500);
    });
    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_TRUE(ui.answerAlert("确定"));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("通讯失败"); }));
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    ui.advance(2);
    terminal.on("sendmsgbatch", Json{{"result", 0}, {"desc", "发送失败"}});
    ASSERT_TRUE(ui.tap("发送"));
    ASSERT_TRUE(ui.answerAlert("确定"));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("发送失败"); }));
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    const auto sent = terminal.commands("sendmsgbatch");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].field("msglist"), sent[1].field("msglist"));
    EXPECT_EQ(Json::parse(sent[1].field("msglist"), nullptr, false).size(), 2u);

    // Drawn into the build's screenshots folder to be checked by eye.
    ui.advance(2);
    saveScreenshot("messaging-score-composed.png");
}

// The picker's groups and the batch's reply in every hostile shape: the sheet
// takes the students it can read, and a batch ends with a message on screen.
TEST_F(ComposedScoreTest, EveryHostileReplyLeavesTheSheetUsable)
{
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "getgroupinfo",
             Json{{"result", 1},
                 {"groupList",
                     {{{"group_id", "101"}, {"group_name", "一(1)班"},
                         {"group_members", {composedMember("4001", "李小明")}}}}}})
        .command(terminal, "sendmsgbatch", Json{{"result", 1}, {"desc", "发送成功"}});
    sweep.run([&](const std::string&) {
        while (ui().topAlert())
            ui().answerAlert(0);
        show(std::make_shared<ViewController>());
        screen = std::make_shared<QLNSendListViewController2>();
        navigation->pushViewController(screen, false);
        UiDriver ui = this->ui();
        ui.finishAnimations();
        enter(screen->placeTextField(), "期中考试");
        ASSERT_TRUE(ui.tap("选择学生"));
        ui.finishAnimations();
        ASSERT_TRUE(ui.topScreenAs<ContactViewController>());
        // A group list that could not be read is said in an alert or a toast.
        if (!testsupport::chooseEveryoneInPicker(ui, *navigation, *screen))
            return;
        ASSERT_TRUE(ui.tap("增加科目"));
        subject(1, "语文");
        score(1, 1, "90");
        ASSERT_TRUE(ui.tap("发送"));
        ASSERT_TRUE(ui.answerAlert("确定"));
        ASSERT_TRUE(testsupport::settleRequests());
        ui.finishAnimations();
        EXPECT_TRUE(ui.topAlert() || !ui.overlayTexts().empty());
        while (ui.topAlert())
            ui.answerAlert(0);
        ui.advance(2);
    });
}

} // namespace
