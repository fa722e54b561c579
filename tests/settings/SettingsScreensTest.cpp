// The inbox refresh setting, the skin choice from the me tab and the about page.
#include "SettingsFixture.h"

#include "widgets/DailyDrawHook.h"

#include "core/Global.h"
#include "core/SNUser.h"
#include "settings/AboutNewViewController.h"
#include "settings/InfoSetViewController.h"
#include "settings/MineHomeVC.h"
#include "settings/MyNewChangeViewViewController.h"
#include "shell/ChangeSkinViewController.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <any>

using namespace hs;
using platform::Json;
using platform::UserDefaults;

namespace {

// Records what the setting announces while a test drives it. The two observers append the string
// carried by "REFRESH_UNREAD" and "HideNotific" to vectors, which the tests compare whole, so a
// missing, extra or reordered notification fails.
class InfoSetTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The interval is filed under this id, so expectations on "info_interval" look for "7001".
        setUser(7001);
        observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            "REFRESH_UNREAD", [this](const platform::Notification& n) {
                // any_cast throws if the notification carries anything but a std::string, so the
                // object's type is checked along with its value.
                announced.push_back(std::any_cast<std::string>(n.object));
            }));
        observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            "HideNotific", [this](const platform::Notification& n) {
                hidden.push_back(std::any_cast<std::string>(n.object));
            }));
    }
    void TearDown() override
    {
        // The current user is held by SNUser, outside the fixture, and would otherwise still be
        // set after the test.
        SNUser::setCurrentUser(nullptr);
        SettingsFixture::TearDown();
    }
    // An id of 0 stands for no current user; other values install a fresh record holding just that
    // id.
    static void setUser(long long id)
    {
        if (id == 0) {
            SNUser::setCurrentUser(nullptr);
            return;
        }
        auto user = std::make_shared<SNUser>();
        user->userId = id;
        SNUser::setCurrentUser(user);
    }
    // Opens the setting under a root screen, taps `row` and the done button.
    std::shared_ptr<InfoSetViewController> choose(int row)
    {
        auto root = std::make_shared<platform::ViewController>();
        UiDriver ui = show(root);
        auto screen = std::make_shared<InfoSetViewController>();
        navigation->pushViewController(screen, false);
        ui.finishAnimations();
        // A negative row skips the tap, so the done button saves whatever row the screen marked
        // when it opened.
        if (row >= 0) {
            EXPECT_TRUE(ui.tap(InfoSetViewController::topicsToSend()[static_cast<size_t>(row)]));
        }
        EXPECT_TRUE(ui.tapId("done"));
        ui.finishAnimations();
        // The done button must pop the screen as well as save. The returned pointer keeps the
        // popped screen alive, so callers can still read its flags.
        EXPECT_EQ(ui.topScreen(), root);
        return screen;
    }
    // These keys are the login name directly followed by the ending, such as "parent01flashflag".
    static std::string stored(const std::string& ending)
    {
        return UserDefaults::standard().stringForKey(std::string(kLoginName) + ending);
    }

    std::vector<platform::ObserverToken> observers;
    std::vector<std::string> announced;
    std::vector<std::string> hidden;
};

// Runs the setting from different stored rows and compares every key written and every
// notification sent. Rows 0 to 3 stand for "300", "600", "1800" and "-1", the last being off.
TEST_F(InfoSetTest, SavingStoresTheIntervalPerUserAndLoginName)
{
    struct Case {
        const char* name;
        const char* storedRow; // "" for nothing stored
        int tap; // -1: none
        // The row marked on opening. Both an empty store and the out-of-range "7" give 3, the off
        // row.
        int markedAtOpen;
        std::string interval;
        // "1" is expected when the setting goes from off, or from nothing usable, to an interval.
        // Going from "2" to row 0 swaps one interval for another and gives "0", as does ending at
        // off.
        std::string flashflag;
        // Tells whether "info_flash_time" must exist after saving; in these cases that goes
        // together with flashflag "1".
        bool flashTime;
        std::vector<std::string> hides;
    };
    const Case cases[] = {
        {"first use, saved as it is", "", -1, 3, "-1", "0", false, {"1", "2"}},
        {"off to five minutes", "", 0, 3, "300", "1", true, {}},
        {"stored ten minutes, off", "1", 3, 1, "-1", "0", false, {"1", "2"}},
        {"stored thirty minutes, five", "2", 0, 2, "300", "0", false, {}},
        {"stored off, thirty", "3", 2, 3, "1800", "1", true, {}},
        {"stored nonsense", "7", 1, 3, "600", "1", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = UserDefaults::standard();
        // The store outlasts a pass. The second case leaves "info_flash_time" behind, for
        // instance, and the third expects it to be absent.
        for (const char* ending : {"info_set_time", "flashflag", "info_flash_time", "info_set_interval"})
            defaults.removeObjectForKey(std::string(kLoginName) + ending);
        if (*c.storedRow)
            defaults.setString(std::string(kLoginName) + "info_set_time", c.storedRow);
        // Cleared before the screen opens, so the vectors compared below hold this pass's
        // notifications alone.
        announced.clear();
        hidden.clear();
        auto screen = choose(c.tap);
        // The screen's own flag describes the stored row, not the new choice: 1 for "0" to "2",
        // else 0. The text comparison handles the odd values too, since "" sorts before "0" and
        // "7" after "2".
        EXPECT_EQ(
            screen->flashflag(), std::string(c.storedRow) >= "0" && std::string(c.storedRow) <= "2" ? 1 : 0);
        // The interval is kept twice: in a dictionary by user id, and under a key made from the
        // login name.
        EXPECT_EQ(defaults.objectForKey("info_interval")["7001"], c.interval);
        EXPECT_EQ(stored("info_set_interval"), c.interval);
        // Without a tap the marked row itself is written, so the first case turns an empty store
        // into "3".
        EXPECT_EQ(stored("info_set_time"), std::to_string(c.tap < 0 ? c.markedAtOpen : c.tap));
        EXPECT_EQ(stored("flashflag"), c.flashflag);
        EXPECT_EQ(defaults.hasKey(std::string(kLoginName) + "info_flash_time"), c.flashTime);
        // Exactly one announcement is allowed, and it carries the new interval as text.
        EXPECT_EQ(announced, std::vector<std::string>{c.interval});
        // Saving as off sends "1" and then "2"; saving an interval sends none.
        EXPECT_EQ(hidden, c.hides);
        EXPECT_EQ(InfoSetViewController::infoInterval(), c.interval);
    }
}

TEST_F(InfoSetTest, TheStoredRowIsMarkedAndLeavingWithoutSavingStoresNothing)
{
    // Index paths are section then row, so the stored "1" must mark {0, 1}.
    UserDefaults::standard().setString(std::string(kLoginName) + "info_set_time", "1");
    auto screen = std::make_shared<InfoSetViewController>();
    UiDriver ui = show(screen);
    EXPECT_EQ(ui.navigationTitle(), "信息提示");
    EXPECT_TRUE(ui.shows("选择收件箱自动刷新频率"));
    EXPECT_EQ(screen->dailyDraw()->pageCode(), "36");
    auto marked = screen->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->accessoryType(), platform::TableViewCellAccessoryType::Checkmark);
    // The tap moves the mark from row 1 to row 2 at once, yet the store and the observers must see
    // nothing until done is tapped.
    ASSERT_TRUE(ui.tap("30分钟"));
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath({0, 2})->accessoryType(),
        platform::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath({0, 1})->accessoryType(),
        platform::TableViewCellAccessoryType::None);
    EXPECT_FALSE(UserDefaults::standard().hasKey("info_interval"));
    EXPECT_TRUE(announced.empty());
}

// Both users share one login name, so the key built from it holds only the last save. Reading
// "300" back for 7001 after 7002 saved "1800" shows that the answer comes from the dictionary by
// user id.
TEST_F(InfoSetTest, IntervalInForceByUser)
{
    choose(0);
    setUser(7002);
    choose(2);
    EXPECT_EQ(InfoSetViewController::infoInterval(), "1800");
    setUser(7001);
    EXPECT_EQ(InfoSetViewController::infoInterval(), "300");
    EXPECT_TRUE(InfoSetViewController::showInfoNum());

    // Without a user record the shared key answers, and may be absent.
    setUser(0);
    // The two saves above were made under user ids and must not have filled the shared key, so
    // there is no interval yet and no number is shown.
    EXPECT_FALSE(InfoSetViewController::infoInterval());
    EXPECT_FALSE(InfoSetViewController::showInfoNum());
    choose(3);
    // With no user the save goes to the shared key, whose name is the same text as the
    // notification's.
    EXPECT_EQ(UserDefaults::standard().stringForKey("REFRESH_UNREAD"), "-1");
    EXPECT_EQ(InfoSetViewController::infoInterval(), "-1");
    // An interval of "-1" hides the number just as a missing one does.
    EXPECT_FALSE(InfoSetViewController::showInfoNum());
    // A stored value that is no dictionary is replaced at the next save.
    setUser(7001);
    UserDefaults::standard().setString("info_interval", "broken");
    choose(1);
    // Compares the whole object: the entry for 7002 went when "broken" overwrote the dictionary,
    // and only the new save is left.
    EXPECT_EQ(UserDefaults::standard().objectForKey("info_interval"), (Json{{"7001", "600"}}));
}

class SkinFromMeTabTest : public SettingsFixture {
protected:
    // The theme screen pushed from the me tab's "主题设置".
    std::shared_ptr<MyNewChangeViewViewController> openTheme(UiDriver& ui)
    {
        // The me tab must be the screen on top. The result may be null if another screen opened,
        // so callers assert it before use.
        EXPECT_TRUE(tapRow(ui, "主题设置"));
        ui.finishAnimations();
        return ui.topScreenAs<MyNewChangeViewViewController>();
    }
    // What saving skin `number` leaves in the store, by the given save action.
    static std::vector<std::string> skinKeys()
    {
        auto& defaults = UserDefaults::standard();
        std::vector<std::string> values;
        // The first key is the login name itself, because the user's skin number is filed under
        // the name that "skinName" holds.
        for (const char* key : {kLoginName, "skin_type", "skin_bg", "skin_tabtitle", "skin_title",
                 "skin_tab_bt_n", "skin_tab_bt_p"})
            values.push_back(defaults.stringForKey(key));
        return values;
    }
};

// Saves each skin through the shell's chooser, snapshots the keys, then saves the same skin
// through the theme screen and expects an equal snapshot.
TEST_F(SkinFromMeTabTest, EachChoiceStoresTheSameKeysAsTheSkinChooser)
{
    struct Case {
        const char* row;
        std::string number;
    };
    const Case cases[] = {{"宝石蓝", "1"}, {"橘子黄", "2"}, {"默认主题", "3"}};
    auto& defaults = UserDefaults::standard();
    defaults.setString("skinName", kLoginName);
    auto me = std::make_shared<MineHomeVC>();
    UiDriver ui = show(me);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The shell's chooser saves the number first ...
        auto chooser = std::make_shared<ChangeSkinViewController>();
        // The chooser is never put on screen, so its view is asked for by hand before its choice
        // methods run.
        chooser->view();
        if (c.number == "1")
            chooser->bule();
        else if (c.number == "2")
            chooser->yellow();
        else
            chooser->green();
        chooser->saveSkin();
        const std::vector<std::string> byChooser = skinKeys();
        // Overwrites two of the chooser's values, so the comparison below cannot pass on them
        // unless the theme screen writes them again. The "9" also shows whether a row tap alone
        // stores anything.
        defaults.setString(kLoginName, "9");
        defaults.setString("skin_title", "");

        // ... then the me tab's theme screen, which must leave the same keys.
        int changes = 0;
        // Registered after the chooser has saved, so only the theme screen's notification is
        // counted. The token is declared after the counter its callback refers to, and so is
        // destroyed first.
        auto heard = platform::NotificationCenter::defaultCenter().addObserver(
            "kChangeSkin", [&](const platform::Notification& n) {
                ++changes;
                EXPECT_FALSE(n.object.has_value());
            });
        auto theme = openTheme(ui);
        ASSERT_TRUE(theme);
        EXPECT_EQ(ui.navigationTitle(), "主题设置");
        ASSERT_TRUE(ui.tap(c.row));
        // Rows count from 0 and skin numbers from 1: "橘子黄" is number "2" and row 1.
        EXPECT_EQ(theme->checkedRow(), std::stoi(c.number) - 1);
        // Nothing is stored before the done button.
        EXPECT_EQ(defaults.stringForKey(kLoginName), "9");
        ASSERT_TRUE(ui.tapId("done"));
        ui.finishAnimations();
        // The next pass opens the theme from the me tab again, so this one has to end there.
        EXPECT_EQ(ui.topScreen(), me);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(skinKeys(), byChooser);
        EXPECT_EQ(defaults.stringForKey(kLoginName), c.number);
        // The row index is kept both in the Global instance and in the defaults, and the two must
        // agree.
        EXPECT_EQ(Global::shareInstance().mySelectedIndexPathrow(), std::stoi(c.number) - 1);
        EXPECT_EQ(defaults.objectForKey(Global::kSelectedRowKey), std::stoi(c.number) - 1);
        EXPECT_EQ(defaults.stringForKey("skin_type"), c.number);
        EXPECT_EQ(defaults.stringForKey("skin_bg"), "tab_bg" + c.number);
        EXPECT_EQ(defaults.stringForKey("skin_tabtitle"), "tab_title" + c.number);
        EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk" + c.number);
        EXPECT_EQ(defaults.stringForKey("skin_tab_bt_n"), "tab_btbg_n" + c.number);
        EXPECT_EQ(defaults.stringForKey("skin_tab_bt_p"), "tab_btbg_p" + c.number);
        // The new picture must be on the visible bar right after saving, without reopening a
        // screen.
        EXPECT_EQ(navigation->navigationBar()->backgroundImage()->name(), "iOS7NavBk" + c.number);
    }
    // Leaving by the back button stores nothing.
    auto theme = openTheme(ui);
    ASSERT_TRUE(theme);
    ASSERT_TRUE(ui.tap("宝石蓝"));
    theme->onBack();
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), me);
    // The last pass saved "3"; had the tapped first row been stored, this would read "1".
    EXPECT_EQ(defaults.stringForKey(kLoginName), "3");
}

// Opens the theme screen for differing stored numbers, checks which row is marked, then taps done
// without choosing.
TEST_F(SkinFromMeTabTest, TheCheckMarkFollowsTheUsersStoredSkin)
{
    struct Case {
        const char* stored; // nullptr: none
        int checked; // -1: no row
        std::string savedWithoutTap;
    };
    // A number from "1" to "3" marks the row one below it. Nothing stored and "0" both fall back
    // to row 0, while "4" marks no row and is still saved as "1".
    const Case cases[] = {
        {nullptr, 0, "1"},
        {"0", 0, "1"},
        {"2", 1, "2"},
        {"3", 2, "3"},
        {"4", -1, "1"},
    };
    auto& defaults = UserDefaults::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        // Uses a name other than the login name, to show that the number is looked up under
        // whatever "skinName" holds.
        defaults.setString("skinName", "bob");
        defaults.removeObjectForKey("bob");
        if (c.stored)
            defaults.setString("bob", c.stored);
        auto root = std::make_shared<platform::ViewController>();
        UiDriver ui = show(root);
        auto theme = std::make_shared<MyNewChangeViewViewController>();
        navigation->pushViewController(theme, false);
        ui.finishAnimations();
        EXPECT_EQ(theme->checkedRow(), c.checked);
        for (int row = 0; row < MyNewChangeViewViewController::kRows; ++row) {
            auto cell = theme->tableView()->cellForRowAtIndexPath({0, row});
            ASSERT_TRUE(cell);
            // Compares the mark on every row, so a second mark fails too; with checked at -1 no
            // row may have one.
            EXPECT_EQ(
                cell->accessoryType() == platform::TableViewCellAccessoryType::Checkmark, row == c.checked)
                << "row " << row;
        }
        ASSERT_TRUE(ui.tapId("done"));
        ui.finishAnimations();
        EXPECT_EQ(defaults.stringForKey("bob"), c.savedWithoutTap);
        // Another user's number is left alone.
        EXPECT_EQ(defaults.stringForKey(kLoginName), "");
    }
}

// Adds nothing to the fixture; it gives the about page a suite name of its own.
class AboutPageTest : public SettingsFixture { };

TEST_F(AboutPageTest, ShowsTheLogoBrandAndVersion)
{
    auto about = std::make_shared<AboutNewViewController>();
    UiDriver ui = show(about);
    EXPECT_EQ(ui.navigationTitle(), "关于");
    EXPECT_TRUE(ui.shows("云岭星桥学堂"));
    EXPECT_TRUE(ui.shows("V6.8.2"));
    EXPECT_EQ(about->dailyDraw()->pageCode(), "35");
    // The version starts at the logo's right edge, 30 points below the brand line's top.
    EXPECT_DOUBLE_EQ(about->versionLabel()->frame().x(), about->logo()->frame().maxX());
    // Comes to 225: the brand line's top at 195 plus the 30 points.
    EXPECT_DOUBLE_EQ(about->versionLabel()->frame().y(), 80 + 100 + 15 + 30);
    EXPECT_EQ(about->versionLabel()->textAlignment(), platform::TextAlignment::Left);
}

} // namespace
