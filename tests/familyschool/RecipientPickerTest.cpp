// The recipient picker as a teacher uses it against the fake terminal: the
// group query, ticking rows, groups and everybody, members that cannot be
// chosen, the selection handed to the screen that opened it, and leaving.
#include "clients/familyschool/ContactItem.h"
#include "clients/familyschool/ContactSelection.h"
#include "familyschool/ContactViewController.h"

#include "core/LoginerUtil.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

// Only id and name differ between most members; tel is the fixed digits with the id appended, so
// "4001" gives "13900004001". The default status "0" makes a member that can be ticked. A member
// given "1" and a reason is refused, and the reason ends up in the picker's alert.
Json pickerMember(const std::string& id, const std::string& name, const std::string& status = "0",
    const std::string& why = "")
{
    return {
        {"id", id}, {"name", name}, {"tel", "1390000" + id}, {"order_status", status}, {"order_des", why}};
}

// Class A: 李小明, 张小红, 陈小刚 (not subscribed); class B: 陈小丽, 王芳.
Json pickerGroups()
{
    // The count is a number in the first group and a string in the second, so loading this list
    // takes the picker through both forms. Changing a member here changes the "0/3" and "0/2"
    // headings and the totals on the confirm button that the tests look for.
    return {{"result", "1"}, {"desc", ""},
        {"groupList",
            {{{"group_id", "101"}, {"group_name", "一(1)班"}, {"group_members_count", 3},
                 {"group_members",
                     {pickerMember("4001", "李小明"), pickerMember("4002", "张小红"),
                         pickerMember("4003", "陈小刚", "1", "未开通家校服务")}}},
                {{"group_id", "102"}, {"group_name", "二(2)班"}, {"group_members_count", "2"},
                    {"group_members", {pickerMember("4004", "陈小丽"), pickerMember("4005", "王芳")}}}}}};
}

class RecipientPickerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // Stored before a picker exists, since its query is built from these values. A test that
        // needs another type, smstype or group list overwrites them before it opens the picker.
        LoginerUtil::setSecret("accessToken", std::string("picker-token"));
        UserDefaults::standard().setString("type", "1");
        UserDefaults::standard().setString("smstype", "2");
        terminal.on("getgroupinfo", pickerGroups());
    }

    // The picker pushed on a root screen, its groups loaded; the selection it
    // posts is caught for the root.
    std::shared_ptr<ContactViewController> openPicker()
    {
        auto root = std::make_shared<ViewController>();
        show(root);
        picker = std::make_shared<ContactViewController>();
        // Observing starts before the push, so the list of selections is complete from the
        // picker's first moment on screen. The token lives in the fixture and is replaced when a
        // test opens another picker.
        token = NotificationCenter::defaultCenter().addObserver(
            ContactViewController::kShowContactNotification,
            [this](const Notification& n) {
                // The pointer form of any_cast gives null for another payload type instead of
                // throwing. Such a post is passed over, and the tests then see it as a missing
                // selection.
                if (const auto* s = std::any_cast<ContactSelection>(&n.object))
                    selections.push_back(*s);
            },
            picker.get());
        navigation->pushViewController(picker, false);
        // The groups arrive on the main loop after the push, so the wait has to run that loop. A
        // reply without groups would never satisfy it, which is why the test of refusals builds
        // its picker by hand.
        EXPECT_TRUE(MainLoopWait::until([&] { return !picker->tablist().empty(); }));
        ui().runPending();
        return picker;
    }

    // Finds the button by tag because its title changes with the selection, for example from "确定"
    // to "确定(4)". With no such button it gives an empty string, so a comparison fails instead of
    // the test crashing.
    std::string confirmTitle()
    {
        auto button = std::dynamic_pointer_cast<Button>(ui().findByTag(10011));
        return button ? button->currentTitle() : "";
    }

    std::shared_ptr<ContactViewController> picker;
    ObserverToken token;
    // Selections in the order they were posted. The tests check the size before they read an
    // element, which also catches a selection posted twice.
    std::vector<ContactSelection> selections;
};

TEST_F(RecipientPickerTest, QueryTypeFollowsCategory)
{
    struct Case {
        const char* category;
        const char* type;
    };
    // Of the three categories only "3" is sent as a different number, "4"; "2" and "5" go out
    // unchanged. Clearing the terminal each round must leave its scripted replies standing, since
    // openPicker waits for groups every time.
    for (const Case& c : {Case{"3", "4"}, Case{"2", "2"}, Case{"5", "5"}}) {
        UserDefaults::standard().setString("smstype", c.category);
        terminal.clear();
        openPicker();
        const auto command = terminal.lastCommand();
        EXPECT_EQ(command.field("type"), c.type) << c.category;
        EXPECT_EQ(command.field("grouptype"), "0");
        // The two checks together ask for a groupid that is present in the command and empty, not
        // one that was left out.
        EXPECT_TRUE(command.hasField("groupid"));
        EXPECT_EQ(command.field("groupid"), "");
    }
}

TEST_F(RecipientPickerTest, TicksBecomeTheSelectionInGroupOrder)
{
    openPicker();
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    UiDriver ui = this->ui();
    // The heading shows ticks over members of the group. The total includes 陈小刚, who cannot be
    // chosen, so this class never gets past "2/3".
    EXPECT_TRUE(ui.shows("0/3"));
    EXPECT_FALSE(ui.shows("李小明")); // groups start closed
    ASSERT_TRUE(ui.tap("一(1)班"));
    ASSERT_TRUE(ui.tap("二(2)班"));
    // 张小红 is ticked before 李小明 on purpose. The selection expected below has 李小明 first, so it must
    // be gathered from the group list and not from the order of the taps.
    ASSERT_TRUE(ui.tap("张小红"));
    ASSERT_TRUE(ui.tap("李小明"));
    ASSERT_TRUE(ui.tap("王芳"));
    // A member who may not be chosen says why and stays unticked.
    ASSERT_TRUE(ui.tap("陈小刚"));
    // The refused row raises an alert made of the member's name and order_des. It is answered
    // before the next tap so that the table can be used again.
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "提示");
    EXPECT_EQ(ui.topAlert()->message(), "用户（陈小刚）:未开通家校服务");
    ui.answerAlert("确定");
    EXPECT_TRUE(ui.shows("2/3"));
    EXPECT_TRUE(ui.shows("1/2"));
    // Closing a group keeps its ticks.
    ASSERT_TRUE(ui.tap("二(2)班"));
    EXPECT_FALSE(ui.shows("王芳"));
    EXPECT_EQ(confirmTitle(), "确定"); // single ticks leave the title alone

    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_EQ(selections.size(), 1u);
    const ContactSelection& s = selections[0];
    // There is one class id per chosen member, not one per group: 4001 and 4002 each bring 101,
    // and 4005 brings 102. The id, name and item lists run parallel, so position 2 is 王芳 in each
    // of them.
    EXPECT_EQ(s.classIds, "101,101,102");
    EXPECT_EQ(s.memberIds, "4001,4002,4005");
    EXPECT_EQ(s.names, "李小明,张小红,王芳");
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[2]->title, "王芳");
    // The picker keeps what it posted.
    EXPECT_EQ(picker->recivclassid(), s.classIds);
    EXPECT_EQ(picker->recvid(), s.memberIds);
    EXPECT_EQ(picker->recvallname(), s.names);
    EXPECT_EQ(picker->selectArray(), s.items);
    ui.finishAnimations();
    // One screen left on the stack is the root: confirming posts the selection and also pops the
    // picker.
    EXPECT_EQ(ui.navigationStack().size(), 1u);
}

TEST_F(RecipientPickerTest, AMultipleSelectionIsNotedUntilTheTicksAreConfirmed)
{
    openPicker();
    UiDriver ui = this->ui();
    // The list's question to its opener: a new, empty group.
    EXPECT_TRUE(picker->passValue().group_members.empty());
    MutableSelectViewController::Selection chosen;
    // 4006 is in neither loaded group, yet it is noted below as posted, so the ids are not checked
    // against the list. The group id is noted once for both members, unlike the ticks, which
    // repeat it per member.
    chosen.group_id = "102";
    chosen.ids = {"4005", "4006"};
    chosen.titles = {"王芳", "赵强"};
    // The expectations follow without a wait, so the picker has to take the notification during
    // the post itself.
    platform::NotificationCenter::defaultCenter().post(MutableSelectViewController::kContactSelectFinish, chosen);
    EXPECT_EQ(picker->recivclassid(), "102");
    EXPECT_EQ(picker->recvid(), "4005,4006");
    EXPECT_EQ(picker->recvallname(), "王芳,赵强");
    // Confirming posts the ticks only, and keeps them.
    ASSERT_TRUE(ui.tap("一(1)班"));
    ASSERT_TRUE(ui.tap("张小红"));
    ASSERT_TRUE(ui.tap("确定"));
    ASSERT_EQ(selections.size(), 1u);
    // Only the tick on 张小红 goes out. The noted 4005 and 4006 are replaced in the picker's own
    // fields too, not merged with the tick.
    EXPECT_EQ(selections[0].memberIds, "4002");
    EXPECT_EQ(picker->recvid(), "4002");
    EXPECT_EQ(picker->recvallname(), "张小红");
    EXPECT_EQ(picker->recivclassid(), "101");
}

TEST_F(RecipientPickerTest, SelectAllAndGroupButtonsSkipMembersThatCannotBeChosen)
{
    openPicker();
    UiDriver ui = this->ui();
    ASSERT_TRUE(ui.tapId("selectAll"));
    // Four of the five members: two from the first class, where 陈小刚 is skipped without an alert,
    // and two from the second.
    EXPECT_EQ(confirmTitle(), "确定(4)");
    EXPECT_TRUE(ui.shows("2/3"));
    EXPECT_TRUE(ui.shows("2/2"));
    // The same button works as a switch. With everybody choosable already ticked, a second tap
    // clears the ticks and takes the number off the title.
    ASSERT_TRUE(ui.tapId("selectAll"));
    EXPECT_EQ(confirmTitle(), "确定");
    EXPECT_TRUE(ui.shows("0/3"));

    // A group's button ticks its choosable members and counts them.
    ASSERT_TRUE(ui.tap("一(1)班"));
    // The number in the id is the section, counted from 0. Unlike a tick on a single row, this
    // button does put the count in the title.
    ASSERT_TRUE(ui.tapId("chooseGroup0"));
    EXPECT_EQ(confirmTitle(), "确定(2)");
    EXPECT_TRUE(ui.shows("2/3"));
    EXPECT_TRUE(ui.shows("0/2"));

    // Reloading the groups clears every tick.
    ASSERT_TRUE(ui.tap("同步"));
    EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("getgroupinfo").size() == 2; }));
    // A second wait is needed because the terminal has the command before the picker has handled
    // the reply. Looking at once could still find the old "2/3".
    EXPECT_TRUE(MainLoopWait::until([&] { return ui.shows("0/3"); }));
    // Found by tag, so the tap does not depend on the title that the reload leaves.
    auto confirm = ui.findByTag(10011);
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(ui.tap(*confirm));
    // Confirming with nobody ticked still posts, and what it posts is an empty selection. The
    // screen that opened the picker has to accept that.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].memberIds, "");
    EXPECT_EQ(selections[0].names, "");
    EXPECT_TRUE(selections[0].items.empty());
}

// The circle of a group's button, when the group is open: the picture's name.
std::string groupCircle(UiDriver& ui, int section)
{
    // Relies on the picture being the button's first subview; a view inserted before it would make
    // this return an empty string. The same empty string stands for a missing button or a picture
    // not set, so compare with a picture name and not with emptiness.
    auto button = ui.findById("chooseGroup" + std::to_string(section));
    if (!button || button->subviews().empty())
        return "";
    auto mark = std::dynamic_pointer_cast<ImageView>(button->subviews().front());
    return mark && mark->image() ? mark->image()->name() : "";
}

// A parent of two classes finds the one teacher of both in each class's group.
TEST_F(RecipientPickerTest, SelectAllTicksEachGroupsCircleAndNamesAPersonOfTwoGroupsOnce)
{
    UserDefaults::standard().setString("type", "3");
    // Replaces the reply set up by the fixture. These groups carry no group_members_count, yet the
    // headings must read "1/1", so the total cannot depend on that field.
    terminal.on("getgroupinfo",
        Json{{"result", "1"}, {"desc", ""},
            {"groupList",
                {{{"group_id", "101"}, {"group_name", "一(1)班"},
                     {"group_members", {pickerMember("2001", "王老师")}}},
                    {{"group_id", "102"}, {"group_name", "二(2)班"},
                        {"group_members", {pickerMember("2001", "王老师")}}}}}});
    openPicker();
    UiDriver ui = this->ui();
    ASSERT_TRUE(ui.tap("一(1)班"));
    ASSERT_TRUE(ui.tap("二(2)班"));
    EXPECT_EQ(groupCircle(ui, 0), "contact_unselectall");
    ASSERT_TRUE(ui.tapId("selectAll"));
    EXPECT_EQ(groupCircle(ui, 0), "contact_selectall");
    EXPECT_EQ(groupCircle(ui, 1), "contact_selectall");
    EXPECT_EQ(ui.findAll("1/1").size(), 2u);
    // Select-all again empties the circles with the ticks.
    ASSERT_TRUE(ui.tapId("selectAll"));
    EXPECT_EQ(groupCircle(ui, 0), "contact_unselectall");
    EXPECT_EQ(groupCircle(ui, 1), "contact_unselectall");
    ASSERT_TRUE(ui.tapId("selectAll"));

    // The title counts ticks and the selection counts people. 2001 is ticked in both groups,
    // giving 2 here but a single name, id and item below, with the class id 101 of the first
    // group.
    ASSERT_TRUE(ui.tap("确定(2)"));
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].names, "王老师");
    EXPECT_EQ(selections[0].memberIds, "2001");
    EXPECT_EQ(selections[0].classIds, "101");
    EXPECT_EQ(selections[0].items.size(), 1u);
}

TEST_F(RecipientPickerTest, RefusalsAndFailuresKeepTheTable)
{
    // A refusal comes as a normal reply whose result is 0, and its desc becomes the alert's
    // message. The failed request further down has no such text and shows an overlay instead.
    terminal.on("getgroupinfo", Json{{"result", 0}, {"desc", "班级数据维护中"}});
    auto root = std::make_shared<ViewController>();
    show(root);
    auto screen = std::make_shared<ContactViewController>();
    navigation->pushViewController(screen, false);
    UiDriver ui = this->ui();
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.topAlert() != nullptr; }));
    EXPECT_EQ(ui.topAlert()->title(), "获取数据失败");
    EXPECT_EQ(ui.topAlert()->message(), "班级数据维护中");
    ui.answerAlert("确定");

    terminal.on("getgroupinfo", [](const testsupport::ServiceCommand&) {
        return testsupport::LoopbackReply::text("oops", "text/html", 500);
    });
    // The reload button must still work after a refusal, because it is the way to ask again
    // without leaving the picker.
    ASSERT_TRUE(ui.tap("同步"));
    EXPECT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("通讯失败"); }));
    EXPECT_TRUE(screen->tablist().empty());
}

TEST_F(RecipientPickerTest, PresentedPickerDismissesItself)
{
    auto root = std::make_shared<ViewController>();
    show(root);
    auto screen = std::make_shared<ContactViewController>();
    // Here the picker is the root of its own stack, so there is nothing to pop to. Confirming has
    // to dismiss the whole presented stack.
    auto stack = std::make_shared<NavigationController>(screen);
    root->presentViewController(stack, false);
    UiDriver ui = this->ui();
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->tablist().empty(); }));
    ASSERT_TRUE(ui.tap("确定"));
    // The dismissal takes time, and the presented controller is expected to be gone only once the
    // clock has moved and the animations have ended.
    ui.advance(1);
    ui.finishAnimations();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
