// The family-number window's pages: the parent's five slots with the editor
// hand-over, delete and dial; the editor; the teacher's tree of groups and
// students with dialling through the service.
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "addressbook/EditNumViewController.h"
#include "addressbook/FamiliarityNumberViewController.h"
#include "addressbook/FamiliarityViewController.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <memory>

using namespace hs;
using platform::Json;
using testsupport::ServiceCommand;

namespace {

// The position is taken as Json, not as a string, so a test can send it as text ("1") or as a
// number (6) and check that the page reads both forms.
Json familyNumber(const Json& position, const std::string& name, const std::string& tel)
{
    return {{"number", position}, {"relation", name}, {"dn", tel}};
}

// Answers the three commands the parent's page can send with fixed replies. A test changes an
// answer by calling terminal.on again for the same command, and the requests that follow get the
// new one. The usual course is to open a page, settle it, tap, settle again, then read both the
// recorded commands and the screen. FamilyTreeTest builds on this class and adds the group and
// student replies.
class FamilyNumberScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The token is stored before a page exists, because openSlots starts loading at once.
        // TearDown removes it so that the next test does not inherit it.
        LoginerUtil::setSecret("accessToken", std::string("family-token"));
        // One list holds the awkward positions together: 0 and 6 lie outside the five slots, and 3
        // comes twice, once as text and once as a number. The expected result is slot 1 filled,
        // slot 3 holding the second of its two entries, and slots 2, 4 and 5 empty.
        terminal.on("query_familiarity_number",
            Json{{"result", 1}, {"desc", ""},
                {"qqlist",
                    Json::array({familyNumber("1", "爸爸", "13900000021"), familyNumber(0, "零号", "100"),
                        familyNumber("3", "奶奶", "13900000022"), familyNumber(6, "六号", "600"),
                        familyNumber(3, "外婆", "13900000023")})}});
        terminal.on("editteacherfamiliaritynumber", Json{{"result", 1}, {"desc", "删除成功"}});
        // Result 0 is a refusal. The dial test relies on it to show that the service's text
        // appears for a refused call too.
        terminal.on("teacher_p2p_dial", Json{{"result", 0}, {"desc", "余额不足"}});
    }
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    platform::UserDefaults& defaults() const { return platform::UserDefaults::standard(); }

    // Brings a screen to rest before it is examined. The order matters: first the request must
    // end, then the work it queued for the main loop runs, then animations finish, and last the
    // layout is brought up to date for taps and on-screen checks. It is a template because both
    // list pages offer isBusy(); the editor has isSaving() instead and is waited for by hand.
    template<class Screen>
    void settle(UiDriver& ui, const std::shared_ptr<Screen>& screen)
    {
        // EXPECT rather than ASSERT: a timeout fails the test but lets the helper go on, so the
        // caller still gets its page.
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->isBusy(); }));
        ui.runPending();
        ui.finishAnimations();
        ui.layout();
    }

    // The caller's driver is replaced by the one for the new page, so a test declares an empty
    // UiDriver first. On return the first load has ended.
    std::shared_ptr<FamiliarityViewController> openSlots(UiDriver& ui)
    {
        // A tab page of the family-number window, whose own bar is above it.
        auto page = std::make_shared<FamiliarityViewController>();
        ui = showRoot(page);
        settle(ui, page);
        return page;
    }

    size_t count(const std::string& type) const { return terminal.commands(type).size(); }
};

TEST_F(FamilyNumberScreensTest, SlotsOneToFiveTakeTheirNumbersAndTheLaterOfTwoWins)
{
    // Must be set before the page opens, since the extra load on appearing depends on it.
    defaults().setString(FamiliarityViewController::kReloadKey, "1");
    UiDriver ui;
    auto page = openSlots(ui);
    EXPECT_EQ(page->tabTitle(), "亲情号码");
    EXPECT_EQ(page->tabImageName(), "");
    // Shown with the flag already set: a load when the view loads and one when it appears.
    EXPECT_EQ(count("query_familiarity_number"), 2u);
    // A load that succeeded puts the flag back to "0", which is what stops the next appearance
    // from loading again.
    EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kReloadKey), "0");
    // Slots without a number show the prompt text in the name label and an empty number.
    const struct {
        int slot;
        const char* name;
        const char* tel;
    } cases[] = {{1, "爸爸", "13900000021"}, {2, "暂无数据可点击添加", ""},
        {3, "外婆", "13900000023"}, {4, "暂无数据可点击添加", ""},
        {5, "暂无数据可点击添加", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const auto& slot = page->slot(c.slot);
        EXPECT_EQ(slot.telName->text(), c.name);
        EXPECT_EQ(slot.phoneNum->text(), c.tel);
        // An empty tel starts with the terminating zero, so the comparison is false and the delete
        // button must be off screen; with a number it is true. The dial button below follows the
        // same rule.
        EXPECT_EQ(ui.isOnScreen(*slot.deleteNum), *c.tel != '\0');
        EXPECT_EQ(ui.isOnScreen(*slot.telNum), *c.tel != '\0');
    }
    // Positions 0 and 6 must be dropped, not moved into the nearest slot.
    EXPECT_TRUE(ui.notShowing("零号"));
    EXPECT_TRUE(ui.notShowing("六号"));

    // Shown again: no load while the flag is "0", one once the editor set it.
    page->viewDidAppear(false);
    EXPECT_EQ(count("query_familiarity_number"), 2u);
    // Plays the editor's part: with the flag at "1" the next appearance loads once more, taking
    // the count from 2 to 3.
    defaults().setString(FamiliarityViewController::kReloadKey, "1");
    page->viewDidAppear(false);
    settle(ui, page);
    EXPECT_EQ(count("query_familiarity_number"), 3u);
}

TEST_F(FamilyNumberScreensTest, EveryNameButtonHandsItsOwnSlotToTheEditor)
{
    // Declared before the token, so the counter that the observer captures by reference outlives
    // it.
    int posted = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        FamiliarityViewController::kEditNotification, [&](const platform::Notification&) { ++posted; });
    UiDriver ui;
    auto page = openSlots(ui);
    // Slots 2 and 5 show the prompt text on screen, yet the name handed over must be empty.
    // Otherwise the editor would open with the prompt as a name.
    const struct {
        int slot;
        const char* name;
        const char* tel;
    } cases[] = {{1, "爸爸", "13900000021"}, {2, "", ""}, {3, "外婆", "13900000023"}, {5, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        ASSERT_TRUE(ui.tap(*page->slot(c.slot).familiarityNum));
        // Slots are handed over counting from 1, as text, which is also how the service receives
        // them.
        EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kPositionKey), std::to_string(c.slot));
        EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kNameKey), c.name);
        EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kTelKey), c.tel);
    }
    // One notification for each of the four taps, for empty slots as well as filled ones.
    EXPECT_EQ(posted, 4);
}

TEST_F(FamilyNumberScreensTest, DeleteAndDialSendTheSlotAndShowTheServicesWord)
{
    UiDriver ui;
    auto page = openSlots(ui);
    // Slot 3 is the one given twice in the reply, so the request also proves that the winning
    // entry is deleted and not the first one read.
    ASSERT_TRUE(ui.tap(*page->slot(3).deleteNum));
    settle(ui, page);
    const ServiceCommand edit = terminal.commands("editteacherfamiliaritynumber").at(0);
    // Deleting and saving share one command. Type "1" deletes, while the editor's save sends "0".
    EXPECT_EQ(edit.field("type"), "1");
    EXPECT_EQ(edit.field("position"), "3");
    EXPECT_EQ(edit.field("name"), "外婆");
    EXPECT_EQ(edit.field("tel"), "13900000023");
    EXPECT_TRUE(ui.showsOverlayText("删除成功"));
    // One load when the page opened, as the flag was not set here, and one more after the delete.
    EXPECT_EQ(count("query_familiarity_number"), 2u);
    // Lets the delete's message go before the dial brings its own.
    ui.advance(2);

    ASSERT_TRUE(ui.tap(*page->slot(1).telNum));
    settle(ui, page);
    const ServiceCommand dial = terminal.commands("teacher_p2p_dial").at(0);
    // A parent's call has type "0" and no student id; the teacher's tree sends "1" with an id.
    EXPECT_EQ(dial.field("type"), "0");
    EXPECT_EQ(dial.field("tel"), "13900000021");
    EXPECT_EQ(dial.field("studentid"), "");
    EXPECT_TRUE(ui.showsOverlayText("余额不足"));
    // The page sends the request only: the phone's dialler is not opened.
    EXPECT_TRUE(platform::Application::sharedApplication().openedURLs().empty());
}

TEST_F(FamilyNumberScreensTest, ARefusedOrFailedLoadKeepsTheSlotsAndTheFlag)
{
    UiDriver ui;
    auto page = openSlots(ui);
    // Set after the page has opened, so the first load cannot reset it. If it still reads "1"
    // below, the refused load left it alone.
    defaults().setString(FamiliarityViewController::kReloadKey, "1");
    terminal.on("query_familiarity_number", Json{{"result", 0}, {"desc", "请先登录"}});
    page->getListData();
    settle(ui, page);
    EXPECT_TRUE(ui.showsOverlayText("请先登录"));
    EXPECT_EQ(page->slot(1).telName->text(), "爸爸");
    EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kReloadKey), "1");
    // A closed connection carries no "desc", so the page has to show its own failure text.
    terminal.on("query_familiarity_number", [](const ServiceCommand&) { return testsupport::LoopbackReply::closeConnection(); });
    page->getListData();
    settle(ui, page);
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    // The array counts from 0, so index 0 is slot 1. Its number has survived both the refusal and
    // the broken connection.
    EXPECT_EQ(page->arrayTel()[0], "13900000021");
}

TEST_F(FamilyNumberScreensTest, TheEditorSavesWhatWasTypedAndAsksThePageToReload)
{
    // These keys are how the parent's page passes a slot to the editor, so they have to be in
    // place before the editor is made.
    defaults().setString(FamiliarityViewController::kPositionKey, "4");
    defaults().setString(FamiliarityViewController::kNameKey, "");
    defaults().setString(FamiliarityViewController::kTelKey, "");
    defaults().setString(FamiliarityViewController::kReloadKey, "0");
    terminal.on("editteacherfamiliaritynumber", Json{{"result", 0}, {"desc", "号码格式不正确"}});
    auto editor = std::make_shared<EditNumViewController>();
    UiDriver ui = show(editor);
    EXPECT_EQ(ui.navigationTitle(), "编辑号码");
    EXPECT_EQ(editor->name()->text(), "");
    EXPECT_EQ(editor->tel()->text(), "");

    // Empty texts go as typed; a refused save still asks the page to reload.
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(MainLoopWait::until([&] { return !editor->isSaving(); }));
    ui.runPending();
    EXPECT_TRUE(ui.showsOverlayText("号码格式不正确"));
    // Any answer from the service sets the flag, even result 0; the transport failure further down
    // does not.
    EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kReloadKey), "1");
    ServiceCommand save = terminal.lastCommand();
    EXPECT_EQ(save.field("type"), "0");
    EXPECT_EQ(save.field("position"), "4");
    EXPECT_EQ(save.field("name"), "");
    EXPECT_EQ(save.field("tel"), "");

    // A second save sends the values of the moment; a transport failure leaves the flag.
    ui.advance(2);
    // Back to "0", or the "1" from the first save would hide whether the failed one touched the
    // flag.
    defaults().setString(FamiliarityViewController::kReloadKey, "0");
    terminal.on("editteacherfamiliaritynumber",
        [](const ServiceCommand&) { return testsupport::LoopbackReply::text("down", "text/plain", 500); });
    // The keyboard pastes into the field that has the focus, so each field is tapped before its
    // text is pasted.
    ASSERT_TRUE(ui.tap(*editor->name()));
    platform::Keyboard::sharedKeyboard().paste("妈妈");
    ASSERT_TRUE(ui.tap(*editor->tel()));
    platform::Keyboard::sharedKeyboard().paste("13900000024");
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_TRUE(MainLoopWait::until([&] { return !editor->isSaving(); }));
    ui.runPending();
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    save = terminal.lastCommand();
    EXPECT_EQ(save.field("name"), "妈妈");
    EXPECT_EQ(save.field("tel"), "13900000024");
    EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kReloadKey), "0");
    EXPECT_EQ(terminal.commands("editteacherfamiliaritynumber").size(), 2u);

    // A press while a save runs is ignored: the one save ends as answered.
    ui.advance(2);
    // The promise holds the third save open for as long as the test needs. The future is shared
    // because the handler that captures it must stay copyable, and the wait has a time limit so
    // that a test that stops early cannot block the service for good.
    auto letSaveGo = std::make_shared<std::promise<void>>();
    terminal.on("editteacherfamiliaritynumber", [gate = letSaveGo->get_future().share()](const ServiceCommand&) {
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", "保存成功"}});
    });
    ASSERT_TRUE(ui.tap("确定"));
    // Waits until the service has the third save. Only then is the next press certain to fall
    // while a save is running.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("editteacherfamiliaritynumber").size() == 3; }));
    // The tap itself succeeds, as the button can still be pressed; the editor is what ignores it.
    ASSERT_TRUE(ui.tap("确定"));
    letSaveGo->set_value();
    ASSERT_TRUE(MainLoopWait::until([&] { return !editor->isSaving(); }));
    // Gives a wrongly sent fourth save time to arrive, so the count of 3 below means something.
    ASSERT_TRUE(testsupport::settleRequests());
    ui.runPending();
    EXPECT_EQ(terminal.commands("editteacherfamiliaritynumber").size(), 3u);
    EXPECT_TRUE(ui.showsOverlayText("保存成功"));
    EXPECT_EQ(defaults().stringForKey(FamiliarityViewController::kReloadKey), "1");
}

// Adds the teacher's two-step fetch to the parent's replies: grouptype "1" asks for the groups,
// and grouptype "2" with a groupid asks for that group's students. Both steps use the same
// command, so a test that replaces its reply changes both.
class FamilyTreeTest : public FamilyNumberScreensTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it stores the token and sets the dial reply that the tree
        // uses as well.
        FamilyNumberScreensTest::SetUp();
        terminal.on("getstudentinfo", [](const ServiceCommand& command) {
            if (command.field("grouptype") == "1")
                return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""},
                    {"groupList",
                        Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}},
                            {{"group_id", "102"}, {"group_name", "二(2)班"}},
                            {{"group_id", "103"}, {"group_name", "空班"}}})}});
            // Starts empty, so group 103 gets a successful reply with no members. That differs
            // from a refusal: the group counts as fetched.
            Json members = Json::array();
            if (command.field("groupid") == "101")
                members = Json::array({{{"id", "4001"}, {"studentname", "李小明"}, {"tel", "13900000011"}},
                    {{"id", "4002"}, {"studentname", "张小红"}, {"tel", ""}}});
            if (command.field("groupid") == "102")
                members = Json::array({{{"id", "4004"}, {"studentname", "陈小丽"}, {"tel", "13900000013"}}});
            // Students come back in the same groupList shape as the groups, with one entry under
            // the id that was asked for.
            return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""},
                {"groupList", Json::array({{{"group_id", command.field("groupid")}, {"group_members", members}}})}});
        });
    }

    std::shared_ptr<FamiliarityNumberViewController> openTree(UiDriver& ui)
    {
        auto tree = std::make_shared<FamiliarityNumberViewController>();
        ui = showRoot(tree);
        settle(ui, tree);
        return tree;
    }

    // Picks the student fetches out of the shared command, in the order sent, so the opening group
    // request does not disturb the counts.
    std::vector<ServiceCommand> studentRequests() const
    {
        std::vector<ServiceCommand> asked;
        for (const auto& command : terminal.commands("getstudentinfo"))
            if (command.field("grouptype") == "2")
                asked.push_back(command);
        return asked;
    }
};

TEST_F(FamilyTreeTest, AGroupFetchesItsStudentsOnceAndOnlyTheLastFetchedStaysOpen)
{
    UiDriver ui;
    auto tree = openTree(ui);
    EXPECT_EQ(tree->tabTitle(), "联系人");
    EXPECT_EQ(terminal.commands("getstudentinfo").at(0).field("groupid"), "");
    ASSERT_EQ(tree->data().size(), 3u);
    EXPECT_TRUE(ui.showing("二(2)班"));

    ASSERT_TRUE(ui.tap("一(1)班"));
    settle(ui, tree);
    ASSERT_EQ(studentRequests().size(), 1u);
    EXPECT_EQ(studentRequests()[0].field("groupid"), "101");
    // tmp reads "1" once a group's students have come. After a dropped or refused fetch it is
    // still "0".
    EXPECT_EQ(tree->data()[0]->tmp, "1");
    EXPECT_TRUE(ui.showing("李小明"));
    EXPECT_TRUE(ui.showing("张小红"));

    ASSERT_TRUE(ui.tap("二(2)班"));
    settle(ui, tree);
    EXPECT_TRUE(ui.showing("陈小丽"));
    EXPECT_TRUE(ui.notShowing("李小明")) << "fetching another group closes the first";
    // The index of the group tapped last, counting from 0: "二(2)班" is the second of three.
    EXPECT_EQ(tree->positionInSiblings(), 1);

    // A fetched group opens and closes without asking again.
    ASSERT_TRUE(ui.tap("一(1)班"));
    settle(ui, tree);
    EXPECT_TRUE(ui.showing("李小明"));
    // Still two, one for 101 and one for 102; opening 101 again used the students already held.
    EXPECT_EQ(studentRequests().size(), 2u);

    // An empty group is fetched once, shown open with no rows.
    ASSERT_TRUE(ui.tap("空班"));
    settle(ui, tree);
    EXPECT_EQ(tree->data()[2]->tmp, "1");
    // A list that exists but is empty marks a fetched group without students. A group not yet
    // fetched has no list at all.
    EXPECT_TRUE(tree->data()[2]->children && tree->data()[2]->children->empty());
    // Two taps close the group and open it again. With no rows to see, the request count is what
    // shows that nothing was asked.
    ASSERT_TRUE(ui.tap("空班"));
    ASSERT_TRUE(ui.tap("空班"));
    settle(ui, tree);
    EXPECT_EQ(studentRequests().size(), 3u);
}

TEST_F(FamilyTreeTest, StudentsFillTheGroupThatAskedForThem)
{
    UiDriver ui;
    auto tree = openTree(ui);
    // Another group's students are asked for before the first reply: the first is
    // dropped and its group stays unfetched; the reply fills the group that asked,
    // not the one tapped last.
    ASSERT_TRUE(ui.tap("一(1)班"));
    // Called directly and before settling, so it overtakes the request started by the tap. No row
    // is tapped for 102, which is why the position below stays 0 while index 1 is filled.
    tree->getListData("2", "102");
    settle(ui, tree);
    EXPECT_EQ(tree->positionInSiblings(), 0);
    EXPECT_EQ(tree->data()[0]->tmp, "0");
    EXPECT_FALSE(tree->data()[0]->children);
    // ASSERT, because the lines below read through this pointer.
    ASSERT_TRUE(tree->data()[1]->children);
    ASSERT_EQ(tree->data()[1]->children->size(), 1u);
    EXPECT_EQ(tree->data()[1]->children->at(0)->name, "陈小丽");

    // Calling the students fills the group asked for even when another was tapped last.
    tree->getListData("2", "101");
    settle(ui, tree);
    ASSERT_TRUE(tree->data()[0]->children);
    EXPECT_EQ(tree->data()[0]->children->at(0)->name, "李小明");
    // Filling 101 must not throw away the students 102 already has.
    EXPECT_EQ(tree->data()[1]->children->at(0)->name, "陈小丽");
}

TEST_F(FamilyTreeTest, AStudentIsDialledWithTheTeachersTypeTheNumberAndTheStudentId)
{
    terminal.on("teacher_p2p_dial", Json{{"result", 1}, {"desc", "正在接通"}});
    UiDriver ui;
    auto tree = openTree(ui);
    ASSERT_TRUE(ui.tap("一(1)班"));
    settle(ui, tree);
    // The second student has no number. The call is still sent, with an empty tel, and the student
    // id tells the service who is meant.
    const struct {
        const char* student;
        const char* tel;
        const char* id;
    } cases[] = {{"李小明", "13900000011", "4001"}, {"张小红", "", "4002"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.student);
        ASSERT_TRUE(ui.tap(c.student));
        settle(ui, tree);
        const ServiceCommand dial = terminal.lastCommand();
        EXPECT_EQ(dial.commandtype, "teacher_p2p_dial");
        EXPECT_EQ(dial.field("type"), "1");
        EXPECT_EQ(dial.field("tel"), c.tel);
        EXPECT_EQ(dial.field("studentid"), c.id);
        EXPECT_TRUE(ui.showsOverlayText("正在接通"));
        // Both calls show the same text, so the first message must be gone or the second check
        // could pass on it.
        ui.advance(2);
    }
}

TEST_F(FamilyTreeTest, ARefusedFetchLeavesTheTreeAndTheGroupUnfetched)
{
    UiDriver ui;
    auto tree = openTree(ui);
    // Replaced only after the tree has opened, since the group list comes through the same command
    // and would be refused too.
    terminal.on("getstudentinfo", Json{{"result", 0}, {"desc", "您不是该班级的老师"}});
    ASSERT_TRUE(ui.tap("一(1)班"));
    settle(ui, tree);
    EXPECT_TRUE(ui.showsOverlayText("您不是该班级的老师"));
    EXPECT_EQ(tree->data()[0]->tmp, "0");
    ui.advance(2);
    ASSERT_TRUE(ui.tap("一(1)班"));
    settle(ui, tree);
    // A refused group holds no students, so the second tap asks again: two requests for one group.
    EXPECT_EQ(studentRequests().size(), 2u);
}

// Takes both pages through load, dial, delete and group opening for each run of the sweep. It
// checks little beyond the helpers' own waits, because the texts and rows depend on the reply;
// what counts is that each step can be carried out.
TEST_F(FamilyTreeTest, EveryHostileReplyLeavesTheFamilyPagesStanding)
{
    testsupport::HostileReplySweep sweep;
    sweep
        .command(terminal, "query_familiarity_number",
            Json{{"result", 1}, {"desc", ""}, {"qqlist", Json::array({familyNumber("1", "爸爸", "139")})}})
        .command(terminal, "editteacherfamiliaritynumber", Json{{"result", 1}, {"desc", "删除成功"}})
        .command(terminal, "teacher_p2p_dial", Json{{"result", 1}, {"desc", "正在接通"}})
        .command(terminal, "getstudentinfo",
            Json{{"result", 1}, {"desc", ""},
                {"groupList",
                    Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"},
                        {"group_members", Json::array({{{"id", "4001"}, {"studentname", "李小明"}, {"tel", "139"}}})}}})}});
    sweep.run([&](const std::string&) {
        // Each step waits until its message has gone, as a person would.
        auto settleAll = [](UiDriver& ui) {
            // ASSERT leaves only this lambda, so the steps after it still run.
            ASSERT_TRUE(testsupport::settleRequests());
            ui.runPending();
            ui.advance(2);
            ui.layout();
        };
        UiDriver ui;
        auto page = openSlots(ui);
        settleAll(ui);
        // A spoilt list may leave slot 1 empty, with its buttons off screen. The tap is therefore
        // made only when there is something to press, and its result is not checked.
        if (ui.isOnScreen(*page->slot(1).telNum))
            ui.tap(*page->slot(1).telNum);
        settleAll(ui);
        if (ui.isOnScreen(*page->slot(1).deleteNum))
            ui.tap(*page->slot(1).deleteNum);
        settleAll(ui);

        // The same driver moves on to the tree, while the first page stays alive through its
        // pointer until the run ends.
        auto tree = openTree(ui);
        settleAll(ui);
        if (ui.shows("一(1)班"))
            ui.tap("一(1)班");
        settleAll(ui);
        if (ui.shows("李小明"))
            ui.tap("李小明");
        settleAll(ui);
    });
}

} // namespace
