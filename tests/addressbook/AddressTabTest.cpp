// The older shell's address tab: the flat contact list, calls and messages,
// the class switch for a teacher and a parent with its arrow, the shortcuts and
// the teacher's form.
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "addressbook/ContactDialer.h"
#include "addressbook/TabAddrListViewController.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace hs;
using platform::Json;
using testsupport::ServiceCommand;

namespace {

// Runs the older shell's address tab against a scripted getgroupinfo and checks what it lists,
// dials, stores and posts. The tests open the page through open, which waits in settle until the
// load is over, and then tap or swipe through the UiDriver. State passes between test and page
// through the standard user defaults, the stored children's classes and the notification center.
// The members built here carry a number, a null number or no number key, and the page treats a
// null differently from a missing key.
Json addrMember(const std::string& id, const std::string& name, const Json& tel)
{
    Json member = {{"id", id}, {"name", name}};
    // A discarded value stands for "leave the key out". A null passes this test and is stored, so
    // the reply then has tel with the value null.
    if (!tel.is_discarded())
        member["tel"] = tel;
    return member;
}

class AddressTabTest : public ScreenTest {
protected:
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string("tab-token"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("userName", "王老师");
        defaults.setString("classname", "一(1)班");
        // grouptype "1" is the class switch's question and gets names without members. The
        // contacts question gets five member records under a refused result: 3002 has a null
        // number, and 3003 comes twice, first without a number and then with one under another
        // name.
        terminal.on("getgroupinfo", [](const ServiceCommand& command) {
            if (command.field("grouptype") == "1")
                return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""},
                    {"groupList",
                        Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}},
                            {{"group_id", "102"}, {"group_name", "二(2)班"}}})}});
            return testsupport::LoopbackReply::json(Json{{"result", 0}, {"desc", "部分联系人"},
                {"groupList",
                    Json::array({{{"group_id", "101"},
                                     {"group_members",
                                         Json::array({addrMember("3001", "李小明家长", "13900000011"),
                                             addrMember("3002", "张小红家长", nullptr),
                                             addrMember("3003", "陈家长", Json::value_t::discarded)})}},
                        {{"group_id", "102"},
                            {"group_members",
                                Json::array({addrMember("3003", "陈家长(二班)", "13900000013"),
                                    addrMember("3004", "赵家长", "13900000014")})}}})}});
        });
    }
    // The opener set by a test captures that test's local variables by reference, so it has to be
    // replaced before a later test could call it.
    void TearDown() override
    {
        platform::Application::sharedApplication().setURLOpener({});
        LoginerUtil::setSecret("accessToken", std::nullopt);
    }

    // The caller's driver is replaced through the reference, so it looks at the page opened here.
    // The page comes back loaded and laid out.
    std::shared_ptr<TabAddrListViewController> open(UiDriver& ui, const std::string& type = "2")
    {
        // The parent's page is a tab page of the older shell; the teacher's book has a stack of its own.
        auto page = std::make_shared<TabAddrListViewController>(type);
        ui = type == "1" ? show(page) : showRoot(page);
        settle(ui, page);
        return page;
    }

    // Time is not moved on here, so a message that came with the load is still up afterwards. The
    // first test reads it, while tests that tap call advance(2) first.
    void settle(UiDriver& ui, const std::shared_ptr<TabAddrListViewController>& page)
    {
        EXPECT_TRUE(MainLoopWait::until([&] { return !page->isBusy(); }));
        ui.runPending();
        ui.finishAnimations();
        ui.layout();
    }

    static std::vector<std::string> names(const TabAddrListViewController& page)
    {
        std::vector<std::string> shown;
        for (const auto& member : page.contacts())
            shown.push_back(member.name);
        return shown;
    }
};

TEST_F(AddressTabTest, EachPersonIsListedOnceAtTheFirstGroupAndNullNumbersAreLeftOut)
{
    UiDriver ui;
    auto page = open(ui);
    const auto request = terminal.commands("getgroupinfo").at(0);
    EXPECT_EQ(request.field("type"), "2");
    EXPECT_EQ(request.field("grouptype"), "0");
    EXPECT_EQ(request.field("groupid"), "");
    // Five records give three rows: 3001 stays, 3002 falls out for its null number, 3003 stays
    // without a number, its second record is skipped although that one has a number, and 3004
    // stays.
    EXPECT_EQ(names(*page), (std::vector<std::string>{"李小明家长", "陈家长", "赵家长"}));
    // A refused result shows its message and still lists what came.
    EXPECT_TRUE(ui.showsOverlayText("部分联系人"));
    EXPECT_EQ(page->addrlistTableView()->separatorStyle(), platform::TableViewCellSeparatorStyle::None);
    EXPECT_TRUE(ui.showing("王老师"));
    EXPECT_TRUE(ui.showing("一(1)班"));
    // The header's texts read below the status bar, and the list begins under the header.
    for (const char* text : {"王老师", "一(1)班"})
        EXPECT_GE(ui.visibleRect(*ui.find(text)).y(), 20) << text;
    EXPECT_LE(page->addrlistTableView()->frame().maxY(), 568);
    saveScreenshot("addressbook-older-tab.png");
}

TEST_F(AddressTabTest, CallAndMessageActOnTheContactOfTheRow)
{
    std::vector<std::string> opened;
    platform::Application::sharedApplication().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return url.rfind("tel://", 0) == 0;
    });
    UiDriver ui;
    auto page = open(ui);
    ui.advance(2); // past the refused result's message
    // Sorting by the visible position makes the index the row number whatever order the driver
    // returns: 0 is 李小明家长, 1 is 陈家长 and 2 is 赵家长.
    auto cells = ui.allOfType<LPFriendCell>();
    std::sort(cells.begin(), cells.end(),
        [&ui](const auto& a, const auto& b) { return ui.visibleRect(*a).origin.y < ui.visibleRect(*b).origin.y; });
    ASSERT_EQ(cells.size(), 3u);
    // The row itself, outside its buttons, does nothing.
    ASSERT_TRUE(ui.tap(*cells[0]->nameLabel()));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(ui.topAlert());
    EXPECT_FALSE(page->addrlistTableView()->indexPathForSelectedRow());
    // The third row is the fifth record of the reply, so the right number here shows that rows are
    // matched with the filtered list and not with the raw records.
    ASSERT_TRUE(ui.tap(*cells[2]->telButton()));
    EXPECT_EQ(opened, std::vector<std::string>{"tel://13900000014"});
    // A phone without messaging says so.
    ASSERT_TRUE(ui.tap(*cells[0]->mailButton()));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->title(), "发送短信功能");
    EXPECT_EQ(ui.topAlert()->message(), "此不支持");
    // Answered before the next tap, so that the alert read at the end belongs to the missing
    // number.
    ASSERT_TRUE(ui.answerAlert("确定"));
    // A member without a number gets no address.
    ASSERT_TRUE(ui.tap(*cells[1]->telButton()));
    // Two addresses are the call to 赵家长 and the refused message to 李小明家长. The row of 陈家长 must not
    // add a third.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(ui.topAlert()->message(), "号码格式不正确");
}

TEST_F(AddressTabTest, ATeachersClassSwitchStoresTheChosenGroupAndKeepsTheContacts)
{
    // The stored type chooses the teacher's way of switching classes. It is separate from the type
    // given to the page, which stays "2" and is what the requests carry.
    platform::UserDefaults::standard().setString("type", "1");
    UiDriver ui;
    auto page = open(ui);
    ui.advance(2);
    ASSERT_TRUE(ui.tap(*page->changeClassButton()));
    settle(ui, page);
    const auto classes = terminal.lastCommand();
    EXPECT_EQ(classes.field("type"), "2");
    EXPECT_EQ(classes.field("grouptype"), "1");
    ASSERT_TRUE(page->classSwitch() && page->classSwitch()->isShown());
    // The arrow turns once when the switch opens and once more when a class is chosen, hence 1
    // here and 2 below.
    EXPECT_EQ(page->rotationCount(), 1);
    ASSERT_TRUE(ui.tap("二(2)班"));
    settle(ui, page);
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
    EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
    EXPECT_EQ(page->className()->text(), "二(2)班");
    EXPECT_EQ(page->rotationCount(), 2);
    EXPECT_EQ(names(*page), (std::vector<std::string>{"李小明家长", "陈家长", "赵家长"}));
    // The two requests are the first load and the class list. Choosing a class sends no third,
    // which is why the contacts above are unchanged.
    EXPECT_EQ(terminal.commands("getgroupinfo").size(), 2u);

    // From here on the class question is refused and has no groupList. Unlike the refused
    // contacts, which are still listed, this must end in an alert with the switch left closed.
    terminal.on("getgroupinfo", Json{{"result", 0}, {"desc", "暂无班级"}});
    ASSERT_TRUE(ui.tap(*page->changeClassButton()));
    settle(ui, page);
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->title(), "获取数据失败");
    EXPECT_EQ(ui.topAlert()->message(), "暂无班级");
    EXPECT_FALSE(page->classSwitch()->isShown());
}

TEST_F(AddressTabTest, AParentsClassSwitchStoresTheChosenClassesOwnIds)
{
    platform::UserDefaults::standard().setString("type", "3");
    // Keys sort differently from the children's order: the chosen record's own ids count.
    LoginerUtil::setChildrensClasses(Json{
        {"b", {{"child_parentId", "3003"}, {"children_CLASS_ID", "102"}, {"children_className", "二(2)班"}}},
        {"a", {{"child_parentId", "3001"}, {"children_CLASS_ID", "101"}, {"children_className", "一(1)班"}}}});
    // This order is the reverse of the sorted keys: position 0 is class 102 here, but key "a",
    // which sorts first, is class 101. Looking up a row's position in the wrong one of the two
    // would store 101 or 3001.
    platform::UserDefaults::standard().setObject("parentclassid", Json::array({"102", "101"}));
    UiDriver ui;
    auto page = open(ui);
    ui.advance(2);
    ASSERT_TRUE(ui.tap(*page->changeClassButton()));
    settle(ui, page);
    ASSERT_TRUE(page->classSwitch()->isShown());
    ASSERT_TRUE(ui.tap("二(2)班"));
    settle(ui, page);
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
    // The id stored is the child_parentId of the record for class 102, so the class and the id
    // must change together.
    EXPECT_EQ(defaults.stringForKey("id"), "3003");
    EXPECT_EQ(page->className()->text(), "二(2)班");
}

TEST_F(AddressTabTest, ClosingTheSwitchTurnsTheArrowBack)
{
    // This test stores no children's classes, so the switch opens with zero rows and is left
    // through 关闭.
    platform::UserDefaults::standard().setString("type", "3");
    UiDriver ui;
    auto page = open(ui);
    ui.advance(2);
    for (int time = 1; time <= 2; ++time) {
        ASSERT_TRUE(ui.tap(*page->changeClassButton()));
        settle(ui, page);
        ASSERT_TRUE(page->classSwitch()->isShown());
        EXPECT_EQ(page->classSwitch()->tableView()->numberOfRowsInSection(0), 0);
        ASSERT_TRUE(ui.tap("关闭"));
        settle(ui, page);
        // The count adds up over the page's life, with one turn for opening and one for closing: 2
        // after the first round, 4 after the second.
        EXPECT_EQ(page->rotationCount(), 2 * time);
    }
}

TEST_F(AddressTabTest, ShortcutsAndSwipesPostTheirCodes)
{
    // Declared ahead of the observer tokens, so the vectors the handlers write to are destroyed
    // after the tokens.
    std::vector<std::string> shown, swiped;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto showToken = center.addObserver(TabAddrListViewController::kShowPageNotification,
        [&](const platform::Notification& n) { shown.push_back(n.objectText()); });
    auto swipeToken = center.addObserver(TabAddrListViewController::kSwipeNotification,
        [&](const platform::Notification& n) { swiped.push_back(n.objectText()); });
    // Filled beforehand so that the empty value after the taps proves that a shortcut cleared it.
    platform::UserDefaults::standard().setString("o_id", "77");
    UiDriver ui;
    auto page = open(ui);
    ui.advance(2);
    for (const char* title : {"发帖", "讨论", "传图", "相册", "聊天"})
        ASSERT_TRUE(ui.tap(title)) << title;
    // The codes follow the order of the taps: 发帖 posts 11, 讨论 12, 传图 15, 相册 16 and 聊天 22.
    EXPECT_EQ(shown, (std::vector<std::string>{"11", "12", "15", "16", "22"}));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("o_id"), "");
    // A swipe to the left: x falls by 190, from 250 to 60, while y moves by 3. It must post one
    // code, "1", when the finger lifts, and none for the step between.
    ui.touch(platform::TouchPhase::Began, {250, 300});
    ui.touch(platform::TouchPhase::Moved, {150, 302});
    ui.touch(platform::TouchPhase::Ended, {60, 303});
    EXPECT_EQ(swiped, std::vector<std::string>{"1"});
}

TEST_F(AddressTabTest, TheTeachersBookHidesTheHeaderAndAsksWithItsType)
{
    UiDriver ui;
    auto page = open(ui, "1");
    EXPECT_EQ(ui.navigationTitle(), "通讯录");
    EXPECT_EQ(terminal.commands("getgroupinfo").at(0).field("type"), "1");
    EXPECT_FALSE(ui.isOnScreen(*page->changeClassButton()));
    // With the header hidden the list moves up to y 1 and does not leave the header's space empty.
    EXPECT_EQ(page->addrlistTableView()->frame().origin.y, 1);
    // A contacts reply while the page is hidden is not shown.
    page->viewWillDisappear(false);
    // The posted person has an id and a number, so nothing in the record itself would keep it out
    // of the list. A count still at 3 therefore shows that the hidden page ignored the
    // notification.
    platform::NotificationCenter::defaultCenter().post(TabAddrListViewController::kContactsNotification,
        std::vector<ContactGroupList>{*ContactGroupList::fromDict(
            Json{{"group_id", "9"}, {"group_members", Json::array({addrMember("9", "新人", "1")})}})});
    EXPECT_EQ(page->contacts().size(), 3u);
}

} // namespace
