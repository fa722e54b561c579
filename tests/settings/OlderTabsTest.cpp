// The settings and safety tabs of the older swipe-tab shell, opened directly:
// their buttons, the month keys of the safe-arrival counts and the class switch.
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "core/LoginerUtil.h"
#include "settings/TabSafeViewController.h"
#include "settings/TabSetViewController.h"
#include "widgets/ClassSwitchPopup.h"
#include "widgets/OlderClassSwitch.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/TableView.h"

#include <any>

using namespace hs;
using platform::Json;
using platform::UserDefaults;

namespace {

// 2026-12-29, a Tuesday of the week that counts to 2027.
constexpr double kOlderTabsNewYearWeek = 1798531200;

// Opens the settings or the safety tab as the root screen, with no shell around it, and records in
// `posted` two notifications meant for that shell. SetUp stores a parent (type 3) and gives the
// terminal two classes to offer. Call settle after an action that starts the class switch, because
// the switch may still be busy.
class OlderTabsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        // The clock stands at 16:00 on 29 December in the zone set just above. Both settings are
        // static, so TearDown puts them back.
        platform::WallClock::set(kOlderTabsNewYearWeek);
        LoginerUtil::setSecret("accessToken", std::string("tab-token"));
        auto& defaults = UserDefaults::standard();
        defaults.setString("userName", "陈家长");
        defaults.setString("classname", "一(1)班");
        defaults.setString("login_name", "parent03");
        defaults.setString("type", "3");
        for (const char* name : {"TabMainShowViewNotification", "HideNotific"})
            observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const platform::Notification& note) {
                    // Stored as name, colon and object, for example "HideNotific:2", so one
                    // comparison covers the order and the payload.
                    posted.push_back(std::string(name) + ":" + note.objectText());
                }));
        terminal.on("getgroupinfo", Json{{"result", 1}, {"desc", ""},
                                        {"groupList",
                                            Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}},
                                                {{"group_id", "102"}, {"group_name", "二(2)班"}}})}});
    }
    void TearDown() override
    {
        LoginerUtil::setSecret("accessToken", std::nullopt);
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
    }

    template<class Tab>
    std::shared_ptr<Tab> open(UiDriver& ui)
    {
        auto tab = std::make_shared<Tab>();
        ui = showRoot(tab);
        ui.finishAnimations();
        return tab;
    }
    // The older switch of the settings tab or the bare class list of the safety tab.
    template<class Switch>
    static void settle(UiDriver& ui, const std::shared_ptr<Switch>& classSwitch)
    {
        // A tab that has no switch counts as settled. The calls after the wait bring the popup
        // into place, so the next tap can find its rows.
        EXPECT_TRUE(MainLoopWait::until([&] { return !classSwitch || !classSwitch->isBusy(); }));
        ui.runPending();
        ui.finishAnimations();
        ui.layout();
    }

    std::vector<platform::ObserverToken> observers;
    std::vector<std::string> posted;
};

// The tab opens no page itself: a button posts TabMainShowViewNotification with a code, such as 13
// for 更换皮肤. Comparing the complete list also shows that the button posted neither notification a
// second time.
TEST_F(OlderTabsTest, TheSettingsButtonsAskTheShellForTheirPages)
{
    UiDriver ui;
    auto tab = open<TabSetViewController>(ui);
    EXPECT_EQ(tab->userName()->text(), "陈家长");
    EXPECT_EQ(tab->className()->text(), "一(1)班");
    EXPECT_GT(tab->arrow()->frame().x(), tab->className()->frame().x() + 30) << "the arrow follows the class name";

    struct Case {
        const char* button;
        const char* code;
    };
    for (const Case& c : {Case{"修改密码", "0"}, Case{"信息设置", "4"}, Case{"更换皮肤", "13"}, Case{"上传头像", "14"}}) {
        posted.clear();
        ASSERT_TRUE(ui.tap(c.button));
        EXPECT_EQ(posted, std::vector<std::string>{std::string("TabMainShowViewNotification:") + c.code}) << c.button;
    }

    // Sign-out acts only on "确定".
    posted.clear();
    ASSERT_TRUE(ui.tap("注销登录"));
    EXPECT_EQ(ui.topAlert()->message(), "您确定要退出当前账号吗?");
    ASSERT_TRUE(ui.answerAlert("取消"));
    EXPECT_TRUE(posted.empty());
    ASSERT_TRUE(ui.tap("注销登录"));
    ASSERT_TRUE(ui.answerAlert("确定"));
    EXPECT_EQ(posted, std::vector<std::string>{"TabMainShowViewNotification:1"});

    ASSERT_TRUE(ui.tap("关于"));
    EXPECT_EQ(ui.topAlert()->message(), "云岭星桥学堂,版本:v6.8.2\n");
    ASSERT_TRUE(ui.answerAlert("确定"));
}

// The confirming button is the one at the cancel index, 0, and answering 1 must do nothing. Code
// that treats the cancel index as a refusal would turn the two answers round.
TEST_F(OlderTabsTest, TheClearCacheAlertConfirmsWithItsFirstButton)
{
    UiDriver ui;
    open<TabSetViewController>(ui);
    ASSERT_TRUE(ui.tap("清空缓存"));
    ASSERT_EQ(ui.topAlert()->cancelButtonIndex(), 0);
    ASSERT_TRUE(ui.answerAlert(1));
    EXPECT_FALSE(ui.showsOverlayText("清空缓存完成"));
    ASSERT_TRUE(ui.tap("清空缓存"));
    ASSERT_TRUE(ui.answerAlert(0));
    EXPECT_TRUE(ui.showsOverlayText("清空缓存完成"));
}

// Follows a teacher's switch from the request to the stored class, then checks that a refusal and
// a broken transfer change nothing. Type "1", stored before the tab opens, replaces the parent of
// SetUp.
TEST_F(OlderTabsTest, ATeachersClassSwitchOffersTheGroupsAndStoresTheChoice)
{
    UserDefaults::standard().setString("type", "1");
    UiDriver ui;
    auto tab = open<TabSetViewController>(ui);
    ASSERT_TRUE(ui.tapId("class_label"));
    EXPECT_TRUE(ui.showsOverlayText("加载班级中..."));
    settle(ui, tab->classSwitch());
    // The request's own type is "2" although the stored user type is "1"; the two fields do not
    // share their values.
    EXPECT_EQ(terminal.lastCommand().field("type"), "2");
    EXPECT_EQ(terminal.lastCommand().field("grouptype"), "1");
    EXPECT_EQ(terminal.lastCommand().field("groupid"), "");
    const auto& popup = tab->classSwitch()->popup();
    ASSERT_TRUE(popup && popup->isShown());
    EXPECT_EQ(popup->tableView()->numberOfRowsInSection(0), 2);
    // The arrow turns once when the label opens the popup and once more when the choice closes it,
    // giving 1 and then 2.
    EXPECT_EQ(tab->rotationCount(), 1);
    ASSERT_TRUE(ui.tap("二(2)班"));
    settle(ui, tab->classSwitch());
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
    EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
    EXPECT_EQ(tab->className()->text(), "二(2)班");
    EXPECT_EQ(tab->rotationCount(), 2);

    // Refused, and a failed transfer: the class stays and no popup opens.
    terminal.on("getgroupinfo", Json{{"result", 0}, {"desc", "暂无班级"}});
    // For a refusal the server's desc becomes the alert's message; the 503 below brings no usable
    // reply and ends in an overlay instead.
    ASSERT_TRUE(ui.tap("切换班级"));
    settle(ui, tab->classSwitch());
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->title(), "获取数据失败");
    EXPECT_EQ(ui.topAlert()->message(), "暂无班级");
    ASSERT_TRUE(ui.answerAlert("确定"));
    terminal.on("getgroupinfo",
        [](const auto&) { return testsupport::LoopbackReply::text("down", "text/plain", 503); });
    ASSERT_TRUE(ui.tap("切换班级"));
    settle(ui, tab->classSwitch());
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
}

TEST_F(OlderTabsTest, AParentsChoiceTakesTheChosenClassesOwnIdsWhateverTheStoredLists)
{
    // The stored lists are shorter than the classes and in another order.
    LoginerUtil::setChildrensClasses(Json{
        {"b", {{"child_parentId", "3003"}, {"children_CLASS_ID", "102"}, {"children_className", "二(2)班"}}},
        {"a", {{"child_parentId", "3001"}, {"children_CLASS_ID", "101"}, {"children_className", "一(1)班"}}}});
    auto& defaults = UserDefaults::standard();
    // Two classes but one entry in each list, so a row number of the class list cannot serve as an
    // index here. Choosing 二(2)班 must take 102 and 3003 from the class's own record.
    defaults.setObject("parentclassid", Json::array({"102"}));
    defaults.setObject("parentid", Json::array({"3003"}));
    UiDriver ui;
    auto tab = open<TabSafeViewController>(ui);
    ASSERT_TRUE(ui.tap("切换班级"));
    settle(ui, tab->classSwitch());
    ASSERT_TRUE(tab->classSwitch()->popup()->isShown());
    ASSERT_TRUE(ui.tap("二(2)班"));
    settle(ui, tab->classSwitch());
    EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
    EXPECT_EQ(defaults.stringForKey("id"), "3003");
    EXPECT_EQ(tab->className()->text(), "二(2)班");
    // Parents choose from the stored children's classes; the groups SetUp offers are not asked
    // for.
    EXPECT_TRUE(terminal.commands("getgroupinfo").empty());

    // Rows outside the list store nothing.
    const ClassSwitchPopup::Classes classes = LoginerUtil::getChildrensClassesList();
    // With two classes the valid rows are 0 and 1: 2 is the first past the end, and -1 lies before
    // the start.
    EXPECT_FALSE(ClassSwitchPopup::storeChoice(classes, 2));
    EXPECT_FALSE(ClassSwitchPopup::storeChoice(classes, -1));
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
}

// No children's classes are stored here, and the popup still opens, with 0 rows and a working
// close button.
TEST_F(OlderTabsTest, AParentWithoutClassesGetsAnEmptyPopup)
{
    UiDriver ui;
    auto tab = open<TabSetViewController>(ui);
    ASSERT_TRUE(ui.tap("切换班级"));
    settle(ui, tab->classSwitch());
    ASSERT_TRUE(tab->classSwitch()->popup()->isShown());
    EXPECT_EQ(tab->classSwitch()->popup()->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(ui.tap("关闭"));
    settle(ui, tab->classSwitch());
    EXPECT_EQ(tab->rotationCount(), 1) << "the button does not turn the arrow; closing turns it";
}

// Tapping either button copies the month's latest count, stored under the key ending in _n, to the
// key without it: 3 for the first button, 5 for the second. Just the first also asks the shell for
// a page.
TEST_F(OlderTabsTest, BothSafetyButtonsMarkTheCalendarMonthSeen)
{
    // A pattern with the week's year would say 2027 for this day and yield 202712; the check on
    // the key parent03202712safemsg below guards against that.
    EXPECT_EQ(TabSafeViewController::currentMonth(), "202612") << "the calendar year, not the week's";
    EXPECT_EQ(TabSafeViewController::seenKey("parent03", "202612"), "parent03202612safemsg");
    EXPECT_EQ(TabSafeViewController::latestKey("parent03", "202612"), "parent03202612safemsg_n");
    auto& defaults = UserDefaults::standard();
    UiDriver ui;
    auto tab = open<TabSafeViewController>(ui);
    EXPECT_EQ(tab->userName()->text(), "陈家长");

    defaults.setInteger("parent03202612safemsg_n", 3);
    ASSERT_TRUE(ui.tap("平安短信"));
    EXPECT_EQ(defaults.integerForKey("parent03202612safemsg"), 3);
    EXPECT_FALSE(defaults.hasKey("parent03202712safemsg"));
    EXPECT_EQ(defaults.stringForKey("smstype"), "7");
    EXPECT_EQ(defaults.stringForKey("commandType"), "receive_box");
    EXPECT_EQ(posted, (std::vector<std::string>{"HideNotific:2", "TabMainShowViewNotification:10"}));

    posted.clear();
    defaults.setInteger("parent03202612safemsg_n", 5);
    ASSERT_TRUE(ui.tap("切换班级"));
    settle(ui, tab->classSwitch());
    EXPECT_EQ(defaults.integerForKey("parent03202612safemsg"), 5);
    EXPECT_EQ(posted, std::vector<std::string>{"HideNotific:2"});
    ASSERT_TRUE(ui.tap("关闭"));
}

// The object holds the kind first and the count second. The mark needs both, so {"2"} alone hides
// it.
TEST_F(OlderTabsTest, TheUnreadMarkShowsOnlyForKindTwo)
{
    UiDriver ui;
    auto tab = open<TabSafeViewController>(ui);
    EXPECT_TRUE(tab->notifieImage()->isHidden());
    struct Case {
        const char* what;
        // A std::any, because the tab has to read a vector of strings as well as a Json list,
        // where the kind may be the number 2.
        std::any object;
        bool shown;
    };
    // The order matters: the cases without an object and of another kind come right after one that
    // shows the mark, so they prove it is hidden again and not merely left hidden.
    const Case cases[] = {
        {"kind two", std::vector<std::string>{"2", "4"}, true},
        {"no object", std::any(), false},
        {"kind two again, as a list value", Json::array({2, "6"}), true},
        {"another kind", std::vector<std::string>{"1", "4"}, false},
        {"one element", std::vector<std::string>{"2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::NotificationCenter::defaultCenter().post(TabSafeViewController::kUnreadNotification, c.object);
        EXPECT_EQ(!tab->notifieImage()->isHidden(), c.shown);
        EXPECT_EQ(!tab->notificLabel()->isHidden(), c.shown);
    }
    platform::NotificationCenter::defaultCenter().post(
        TabSafeViewController::kUnreadNotification, std::vector<std::string>{"2", "4"});
    EXPECT_EQ(tab->notificLabel()->text(), "4");
}

} // namespace
