// The micro-campus tab: its entries per user type, what each entry opens and
// hands over, the row and tab badges, the notice button, the binding screen
// and the daily lucky draw.
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "account/MyBindingViewController.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/draw/BaoXiangView.h"
#include "addressbook/DianZanByParentViewController.h"
#include "addressbook/DianZanViewController.h"
#include "shell/BadgeTabBarController.h"
#include "shell/BadgeTabStripView.h"
#include "shell/BadgeTabView.h"
#include "shell/QLNAppDelegate.h"
#include "screenkit/QLNGlable.h"
#include "screenkit/QLNGloableG.h"
#include "chat/IMTableViewController.h"
#include "clients/classspace/UnreadCountSync.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"
#include "familyschool/WeiXiaoYuanVC.h"
#include "news/QLNYHGGViewController.h"
#include "widgets/HomeViewCell.h"

#include "platform/foundation/Deployment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

using namespace hs;
using platform::Json;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Fixture for the hub tests. SetUp leaves a bound teacher account in the shared user defaults; a
// test then changes the defaults, session counters or fake replies it cares about and calls
// openHub, which builds a new screen from them. The helpers work on the hub opened last and find
// entries by title, because an entry's position depends on the user type: 课程表 is in section 4 for
// a teacher and in section 3 for a parent.
class HubTest : public ScreenTest {
protected:
    void SetUp() override
    {
        auto& defaults = platform::UserDefaults::standard();
        // With 0 here the hub shows the binding screen in place of its table, so the tests that
        // look at entries need the 1.
        defaults.setInteger("KEY_ISBINDING_SCHOOLPAPER", 1);
        // "1" gives the teacher's layout. Tests that set no type of their own, such as the one on
        // the office row, rely on it.
        defaults.setString("user_type_qln", "1");
        // The draw is looked at in its own tests.
        userCenter.on("isMojinEnd", Json{{"ret", 0}});
    }

    // Replaces the fixture's hub with a new one and shows it, so a loop over cases can call this
    // once per case. Defaults and counters a case depends on are written before the call. Pass a
    // driver when the test has to tap or look at the screen afterwards.
    std::shared_ptr<WeiXiaoYuanVC> openHub(UiDriver* driver = nullptr)
    {
        hub = std::make_shared<WeiXiaoYuanVC>();
        UiDriver ui = show(hub);
        if (driver)
            *driver = ui;
        return hub;
    }

    // The entry titles the table shows, section by section.
    Rows rows() const
    {
        Rows shown;
        auto& table = *hub->listTableView();
        // Asks the hub's data source methods directly instead of reading the cells on screen, so
        // entries scrolled out of view are listed too.
        for (int s = 0; s < hub->numberOfSectionsInTableView(table); ++s) {
            // The empty list goes in first, so index s in the result stays equal to the table's
            // section number even for a section without rows.
            shown.emplace_back();
            for (int r = 0; r < hub->numberOfRowsInSection(table, s); ++r)
                shown.back().push_back(cell(platform::IndexPath::forRow(r, s))->titleView()->text());
        }
        return shown;
    }

    // Has the hub build the cell for a path from the current counters, whether or not the row is
    // visible. The cast gives null for another cell class, and rows() and badge() use the result
    // at once, so the path has to name an existing entry.
    std::shared_ptr<HomeViewCell> cell(const platform::IndexPath& path) const
    {
        return std::dynamic_pointer_cast<HomeViewCell>(
            hub->cellForRowAtIndexPath(*hub->listTableView(), path));
    }

    // Searches the listed titles in table order and returns the first match, or nullopt when the
    // current user type has no such entry. For a teacher 家长回音 gives section 1, row 1; for a parent
    // it gives nullopt.
    std::optional<platform::IndexPath> pathOf(const std::string& name) const
    {
        const Rows shown = rows();
        for (size_t s = 0; s < shown.size(); ++s)
            for (size_t r = 0; r < shown[s].size(); ++r)
                if (shown[s][r] == name)
                    return platform::IndexPath::forRow(static_cast<int>(r), static_cast<int>(s));
        return std::nullopt;
    }

    // The badge text of an entry's row; nullopt when its red point is hidden.
    std::optional<std::string> badge(const std::string& name) const
    {
        auto path = pathOf(name);
        // An entry the user type does not have gives the same nullopt as a hidden red point. The
        // badge test uses this for type "3", which has no 通知公告 row.
        if (!path)
            return std::nullopt;
        auto c = cell(*path);
        if (c->redimage()->isHidden())
            return std::nullopt;
        return c->numLabel()->text();
    }

    // Scrolls the entry into view and taps it as a person would.
    bool tapEntry(UiDriver& ui, const std::string& name)
    {
        auto path = pathOf(name);
        if (!path)
            return false;
        // The tap needs the table's own cell, not one made by cell(), so the row is brought into
        // view and laid out before the table is asked for it. A null cell makes the result false.
        hub->listTableView()->scrollToRowAtIndexPath(*path, platform::TableViewScrollPosition::Middle, false);
        ui.layout();
        auto row = hub->listTableView()->cellForRowAtIndexPath(*path);
        const bool tapped = row && ui.tap(*row);
        // Lets the push finish, so that the caller finds the opened screen on the stack and not a
        // transition still running.
        ui.finishAnimations();
        return tapped;
    }

    std::shared_ptr<WeiXiaoYuanVC> hub;
};

// Opens a hub per stored type and compares the complete list of titles. The type may be stored as
// text or as a number, so "1" and 1 must both give the teacher's table, while null, an empty
// string and a word fall back to the short one.
TEST_F(HubTest, EntriesAndSectionsFollowTheBoundAccountsUserType)
{
    // The two full layouts differ in two places: a parent has 联系教师 where a teacher has 家长回音, and
    // has no 办公短信 section. That makes five sections for a teacher and four for a parent.
    const Rows teacher = {{"通知公告", "家庭作业", "考试成绩", "学生评语"}, {"点赞", "家长回音"},
        {"办公短信"}, {"语音聊天", "语音作业", "语音家长会"}, {"课程表", "收藏夹"}};
    const Rows parent = {{"通知公告", "家庭作业", "考试成绩", "学生评语"}, {"点赞", "联系教师"},
        {"语音聊天", "语音作业", "语音家长会"}, {"课程表", "收藏夹"}};
    // Any other type, a missing one too, lays out only the five entries it has.
    const Rows other = {{"家庭作业"}, {"点赞"}, {"语音聊天", "语音作业"}, {"课程表"}};
    const struct {
        Json type;
        const Rows& rows;
    } cases[] = {
        {"1", teacher},
        {1, teacher},
        {"2", parent},
        {2, parent},
        {"3", other},
        {nullptr, other},
        {"", other},
        {"家长", other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.dump());
        // setObject keeps the JSON kind of the case, which setString could not do for the number
        // and null cases.
        platform::UserDefaults::standard().setObject("user_type_qln", c.type);
        openHub();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(hub->title(), "diz");
        // Rows past the entries of a section are not asked for; a stale path finds nothing.
        EXPECT_EQ(hub->numberOfRowsInSection(*hub->listTableView(), 7), 0);
    }
}

// Type "3" has five entries, so the cases below cover its whole list. One hub serves them all, and
// the loop has to return to it after each screen.
TEST_F(HubTest, EveryEntryOfAShortListOpensItsScreen)
{
    platform::UserDefaults::standard().setString("user_type_qln", "3");
    UiDriver ui;
    openHub(&ui);
    const struct {
        const char* entry;
        const char* title;
    } cases[] = {
        {"家庭作业", "家庭作业"},
        {"点赞", DianZanByParentViewController::kTitle},
        {"语音聊天", IMTableViewController::kTitle},
        {"语音作业", "语音作业"},
        {"课程表", "课程表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(tapEntry(ui, c.entry));
        // Two means the hub and one opened screen, so an entry that pushed twice would fail here.
        EXPECT_EQ(ui.navigationStack().size(), 2u);
        EXPECT_EQ(ui.navigationTitle(), c.title);
        // Without going back to the root, the next entry's row would lie under the screen just
        // opened and the stack would grow past two.
        navigation->popToRootViewController(false);
        ui.finishAnimations();
    }
}

// Tapping a message entry writes the box, category and label to the user defaults and sets that
// entry's stored counter to 0. Each case opens a new hub for its user type, taps one entry and
// compares what was written with the title of the opened screen.
TEST_F(HubTest, MessageEntriesHandTheirBoxAndLabelToTheScreenTheyOpen)
{
    // The screen's title and the handed-over smstitle are separate values. For a parent 通知公告 opens
    // a screen titled 通知公告 from receive_box, yet smstitle is 已发公告, the same as for a teacher,
    // whose box is send_box.
    const struct {
        const char* type;
        const char* entry;
        const char* title; // of the opened screen
        const char* smstype;
        const char* smstitle;
        const char* commandType;
        const char* sendType; // "-": not written
        const char* zeroedCounter; // "": none
    } cases[] = {
        {"1", "通知公告", "已发公告", "3", "已发公告", "send_box", "2", "notice_count"},
        {"2", "通知公告", "通知公告", "3", "已发公告", "receive_box", "2", "notice_count"},
        {"1", "家庭作业", "已发作业", "6", "已发作业", "send_box", "10", "homework_count"},
        {"3", "家庭作业", "家庭作业", "6", "家庭作业", "receive_box", "10", "homework_count"},
        {"2", "考试成绩", "考试成绩", "5", "编辑成绩", "receive_box", "4", "score_count"},
        {"2", "学生评语", "学生评语", "4", "已发评语", "receive_box", "3", "remark_count"},
        {"1", "家长回音", "家长回音", "7", "家长回音", "receive_box", "-", ""},
        // The parent-teacher box names itself the inbox for parents.
        {"2", "联系教师", "收件箱", "2", "联系教师", "receive_box", "-", ""},
        {"1", "办公短信", "办公短信", "1", "收件箱", "receive_box", "-", "jobmsg_count"},
        {"2", "收藏夹", "收藏夹", "2", "收藏夹", "fav_box", "-", ""},
        {"1", "课程表", "课程表", "3", "课程表", "getschedule", "-", ""},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.entry);
        defaults.setString("user_type_qln", c.type);
        // A marker planted before the tap: entries that write no sendType leave it in place, and
        // the comparison with "-" below then holds. It also removes the value written by the case
        // before.
        defaults.setString("sendType", "-");
        // The five stored counters start at 4, so the check after the tap can tell the one that
        // was zeroed from those left alone.
        for (const char* counter :
            {"notice_count", "homework_count", "score_count", "remark_count", "jobmsg_count"})
            defaults.setInteger(counter, 4);
        // The session keeps its own notice_count next to the stored one of the same name. It
        // starts at 4 as well, to show that the tap changes the stored one alone.
        Global::shareInstance().notice_count = "4";
        UiDriver ui;
        openHub(&ui);
        ASSERT_TRUE(tapEntry(ui, c.entry));
        EXPECT_EQ(ui.navigationTitle(), c.title);
        EXPECT_EQ(defaults.stringForKey("smstype"), c.smstype);
        EXPECT_EQ(defaults.stringForKey("smstitle"), c.smstitle);
        EXPECT_EQ(defaults.stringForKey("commandType"), c.commandType);
        EXPECT_EQ(defaults.stringForKey("sendType"), c.sendType);
        // The expected value is 0 for the counter named in the case and 4 for the others. After
        // 家庭作业 homework_count is 0 and the other four are still 4; a case with an empty name
        // matches none, so all five must still be 4.
        for (const char* counter :
            {"notice_count", "homework_count", "score_count", "remark_count", "jobmsg_count"})
            EXPECT_EQ(defaults.integerForKey(counter), std::string(counter) == c.zeroedCounter ? 0 : 4)
                << counter;
        // The badges read the session's counters, which opening a box leaves alone.
        EXPECT_EQ(Global::shareInstance().notice_count, "4");
    }
}

// 点赞 is listed for each type here, but its target depends on the type: "1" gets the teacher's
// screen, "2" and "3" the parent's. Type "4" has the row, and tapping it leaves the hub on top.
TEST_F(HubTest, LikesOpenTheTeachersOrTheParentsScreenAndNothingForOtherTypes)
{
    const struct {
        const char* type;
        const char* opened; // nullptr: stays on the hub
    } cases[] = {{"1", "DianZanViewController"}, {"2", "DianZanByParentViewController"},
        {"3", "DianZanByParentViewController"}, {"4", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        platform::UserDefaults::standard().setString("user_type_qln", c.type);
        UiDriver ui;
        openHub(&ui);
        ASSERT_TRUE(tapEntry(ui, "点赞"));
        if (c.opened)
            EXPECT_EQ(ui.topScreen()->className(), c.opened);
        else
            EXPECT_EQ(ui.topScreen(), hub);
    }
}

// Calls the section handlers directly through member pointers, without a tap. This reaches rows
// that the table does not offer, such as -1 or one past the end, which must leave the hub on top.
TEST_F(HubTest, SectionHandlersOpenTheRowsOfTheirGroupOfEntries)
{
    using Handler = void (WeiXiaoYuanVC::*)(int);
    // The row counts within the group as the user type lists it. Row 1 of the fourth handler is
    // 收藏夹 for a teacher, but type "3" has 课程表 alone in that group, so the same row opens nothing.
    const struct {
        const char* type;
        Handler handler;
        int row;
        const char* opened; // nullptr: stays on the hub
    } cases[] = {
        {"1", &WeiXiaoYuanVC::procellZeroSectionWithIndex, 2, "FamilySchoolViewController"},
        {"1", &WeiXiaoYuanVC::procellFirstSectionWithIndex, 1, "FamilySchoolViewController"},
        {"1", &WeiXiaoYuanVC::procellSecondSectionWithIndex, 0, "OfficeMessageViewController"},
        {"1", &WeiXiaoYuanVC::procellThirdSectionWithIndex, 2, "VoiceMeetingViewController"},
        {"1", &WeiXiaoYuanVC::procellFourthSectionWithIndex, 1, "FamilySchoolViewController2"},
        // A parent has no office section: its voice and timetable sections
        // still go to the third and fourth handlers.
        {"2", &WeiXiaoYuanVC::procellSecondSectionWithIndex, 0, nullptr},
        {"2", &WeiXiaoYuanVC::procellThirdSectionWithIndex, 1, "VoicehomeworkViewController"},
        {"2", &WeiXiaoYuanVC::procellFourthSectionWithIndex, 0, "TableViewController"},
        // Rows a group does not hold do nothing.
        {"1", &WeiXiaoYuanVC::procellZeroSectionWithIndex, 4, nullptr},
        {"1", &WeiXiaoYuanVC::procellSecondSectionWithIndex, -1, nullptr},
        {"3", &WeiXiaoYuanVC::procellFourthSectionWithIndex, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " row " + std::to_string(c.row));
        platform::UserDefaults::standard().setString("user_type_qln", c.type);
        UiDriver ui;
        openHub(&ui);
        (hub.get()->*c.handler)(c.row);
        ui.finishAnimations();
        if (c.opened)
            EXPECT_EQ(ui.topScreen()->className(), c.opened);
        else
            EXPECT_EQ(ui.topScreen(), hub);
    }
}

TEST_F(HubTest, AppearingTurnsTheStatusBarLight)
{
    auto& app = platform::Application::sharedApplication();
    // The application object is shared, so the style is first set to something else. Otherwise a
    // light bar left by an earlier screen would satisfy the check.
    app.setStatusBarStyle(platform::StatusBarStyle::Default);
    openHub();
    EXPECT_EQ(app.statusBarStyle(), platform::StatusBarStyle::LightContent);
}

// Sets the session counters, opens a hub and reads the badge texts back from its rows. The
// counters are strings: 1 to 9 is shown as it stands, 10 and above becomes "...", and zero, a
// negative number, an empty string or a word hides the red point.
TEST_F(HubTest, RowBadgesShowTheirCountersWithDotsFromTen)
{
    // The last two columns are what badge() returns. In the second case 9 is still a number and 10
    // is already dots, which marks the limit between the two forms.
    const struct {
        const char* type;
        const char* notice;
        const char* voice;
        std::optional<std::string> noticeBadge;
        std::optional<std::string> voiceBadge;
    } cases[] = {
        {"2", "3", "4", "3", "4"},
        {"2", "9", "10", "9", "..."},
        {"2", "12", "0", "...", std::nullopt},
        {"2", "0", "", std::nullopt, std::nullopt},
        {"2", "-2", "x", std::nullopt, std::nullopt},
        // A teacher's voice homework never shows a badge.
        {"1", "1", "7", "1", std::nullopt},
        {"3", "5", "6", std::nullopt, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.notice + " " + c.voice);
        platform::UserDefaults::standard().setString("user_type_qln", c.type);
        Global::shareInstance().notice_count = c.notice;
        Global::shareInstance().voice_homework_count = c.voice;
        // Stays at 2 in all the cases, so the 家庭作业 row shows that changing the other two counters
        // does not spill over into its badge.
        Global::shareInstance().homework_count = "2";
        openHub();
        EXPECT_EQ(badge("通知公告"), c.noticeBadge);
        EXPECT_EQ(badge("语音作业"), c.voiceBadge);
        EXPECT_EQ(badge("家庭作业"), "2");
        EXPECT_EQ(badge("点赞"), std::nullopt);
    }
}

// Runs the hub inside the real tab bar and checks the red point on its tab. The number is the sum
// of the session's counters, worked out when the hub appears, and it is capped differently from a
// row's badge: 9 + 6 is 15 and shows as "10+", not as dots.
TEST_F(HubTest, TabBadgeFollowsTheSumOnEveryAppearance)
{
    // No counter of an earlier case is left: the shared main empties them after each.
    Global& g = Global::shareInstance();
    auto tabs = QLNAppDelegate::makeMainScreen();
    UiDriver ui = showRoot(tabs);
    auto campus = tabs->tabBar()->tabs()[1];
    auto activities = tabs->tabBar()->tabs()[0];
    // Built with no unread message: no red point yet.
    EXPECT_FALSE(QLNGlable::shareInstance().bgimageView1);
    // Steps with and without a sum alternate, so the same tab bar has to show the point, take it
    // away and bring it back. Empty counters count as zero.
    const struct {
        const char* notice;
        const char* homework;
        const char* shown; // nullptr: no red point
    } steps[] = {
        {"3", "2", "5"},
        {"0", "0", nullptr},
        {"4", "0", "4"},
        {"9", "6", "10+"},
        {"1", "1", "2"},
        {"", "", nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.notice) + "+" + s.homework);
        g.notice_count = s.notice;
        g.homework_count = s.homework;
        // Going to the other tab and back makes the hub appear again, now with the counters just
        // set.
        ASSERT_TRUE(ui.tap(*activities));
        ASSERT_TRUE(ui.tap(*campus));
        // Read anew at each step, because the shared object may hold no point or one from an
        // earlier step.
        auto point = QLNGlable::shareInstance().bgimageView1;
        if (!s.shown) {
            // No point at all and a point that is not on screen both count as no badge.
            EXPECT_TRUE(!point || !ui.isOnScreen(*point));
            continue;
        }
        ASSERT_TRUE(point);
        EXPECT_TRUE(ui.isOnScreen(*point));
        EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel1->text(), s.shown);
    }
}

// Follows one count request from the hub's appearance to the badge. The first appearance leaves
// its request waiting until the sync is told that the token was renewed; a later appearance asks
// straight away.
TEST_F(HubTest, AppearingAsksForFreshCountsOnlyUnderTheRenewedTokenAndShowsThem)
{
    platform::UserDefaults::standard().setString("user_type_qln", "2");
    platform::UserDefaults::standard().setString("login_name", "parent01");
    LoginerUtil::setSecret("accessToken", std::string("renewed-token"));
    // Emptied so that the "1" awaited below can come from the fake's reply alone.
    Global::shareInstance().notice_count.clear();
    // The reply handler captures this by reference, so raising it later changes what the fake
    // answers to the next request.
    int notices = 1;
    terminal.on("getnoticenum", [&](const testsupport::ServiceCommand&) {
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""}, {"notice_count", notices},
            {"homework_count", 0}, {"score_count", 0}, {"remark_count", 0}, {"jobmsg_count", 0},
            {"homemsg_count", 0}, {"safemsg_count", 0}, {"voice_homework_count", 0}, {"contact_teacher_count", 0}});
    });
    UiDriver ui;
    openHub(&ui);
    // Gives queued work its turn first. Without this the check for no request could pass merely
    // because it came too early.
    ui.runPending();
    EXPECT_TRUE(terminal.commands("getnoticenum").empty()) << "the stored token may be the replaced one";

    // The sign-in stored this launch's token: the waiting request goes out, once.
    UnreadCountSync::serviceTokenRenewed();
    // Waiting for the badge covers the whole way: request sent, reply read into the session's
    // counters, and the row built from them.
    ASSERT_TRUE(MainLoopWait::until([&] { return badge("通知公告") == std::optional<std::string>("1"); }));
    EXPECT_EQ(terminal.commands("getnoticenum").size(), 1u);

    // Two notices arrive while the program runs: the next look at the hub shows them.
    notices = 3;
    // Calls the appearance hook directly on the open hub, in place of leaving the tab and coming
    // back.
    hub->viewWillAppear(false);
    ASSERT_TRUE(MainLoopWait::until([&] { return badge("通知公告") == std::optional<std::string>("3"); }));
    EXPECT_EQ(terminal.commands("getnoticenum").size(), 2u);
}

// One user's count request still on its way does not stand for the next
// user's: a parent signs in while the one before her still waits for counts,
// and her hub asks under her own token and shows her own counts; the answer
// that comes late for the one before changes nothing of hers.
TEST_F(HubTest, EachUsersCountRequestIsAskedAndAnsweredForThatUser)
{
    platform::UserDefaults::standard().setString("user_type_qln", "2");
    // The first user's counts take two seconds to come; the next user's come at once.
    terminal.on("getnoticenum", [](const testsupport::ServiceCommand& command) {
        // The fake tells the two users apart by the token sent with the request. token-a is
        // answered with 2 notices after two seconds, token-b with 7 at once, so the first user's
        // answer arrives last.
        const bool first = command.extendToken == std::optional<std::string>("token-a");
        auto reply = testsupport::LoopbackReply::json(
            Json{{"result", 1}, {"desc", ""}, {"notice_count", first ? 2 : 7}, {"homework_count", 0},
                {"score_count", 0}, {"remark_count", 0}, {"jobmsg_count", 0}, {"homemsg_count", 0},
                {"safemsg_count", 0}, {"voice_homework_count", 0}, {"contact_teacher_count", 0}});
        reply.delaySeconds = first ? 2 : 0;
        return reply;
    });
    // The order matters. Requests are held back first, the old session ends, the new login and
    // token are stored, and only then is the renewal announced, which lets a waiting request go.
    // Announced earlier, a request could leave under the previous user's token.
    const auto signIn = [](const std::string& login, const std::string& token) {
        UnreadCountSync::serviceTokenPending();
        UserScope::endSession();
        platform::UserDefaults::standard().setString("login_name", login);
        LoginerUtil::setSecret("accessToken", token);
        Global::shareInstance().notice_count.clear();
        UnreadCountSync::serviceTokenRenewed();
    };
    signIn("parentA", "token-a");
    openHub();
    // The first user's request must have reached the fake before the second signs in, or there
    // would be no answer on its way to arrive late.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 1; }));

    signIn("parentB", "token-b");
    UiDriver ui;
    openHub(&ui);
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 2; }))
        << "the second user's hub asked for nothing while the first user's counts were on their way";
    EXPECT_EQ(terminal.commands("getnoticenum")[1].extendToken, std::optional<std::string>("token-b"));
    ASSERT_TRUE(MainLoopWait::until([&] { return badge("通知公告") == std::optional<std::string>("7"); }));

    // A count of zero means the delayed answer for token-a is in as well. Pending work then runs,
    // so a stray update would have shown up as "2" before the badge is read again.
    ASSERT_TRUE(MainLoopWait::until([] { return platform::NetworkActivity::count() == 0; }));
    ui.runPending();
    EXPECT_EQ(badge("通知公告"), std::optional<std::string>("7"));
    // Her next look at the hub asks again: nothing of the first user's stands in its way.
    hub->viewWillAppear(false);
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 3; }));
}

// Uses the teacher type from SetUp, as a parent has no 办公短信 row. The same hub is kept for both
// halves, so the badge has to disappear on a screen that has already shown it.
TEST_F(HubTest, ATeachersOfficeRowShowsTheUnreadOfficeMessagesTheTabCounts)
{
    Global::shareInstance().jobmsg_count = "1";
    openHub();
    EXPECT_EQ(badge("办公短信"), "1");
    Global::shareInstance().jobmsg_count = "0";
    hub->viewWillAppear(false);
    EXPECT_EQ(badge("办公短信"), std::nullopt);
}

// The button's number and red point come from two session counts and two stored flags, read while
// the view loads. The loop checks the combinations on hubs that are loaded but not shown; the end
// of the test taps the button on a real one.
TEST_F(HubTest, NoticeButtonCountsTheActivitiesNoticesAndOpensThem)
{
    // On the first start both number and point follow count, so 0 with 5 left shows "0" and no
    // point. Later, once the notices were opened, both follow left: 3 with 1 left shows "1" with a
    // point.
    const struct {
        bool firstStartDone;
        bool checked;
        long long count, left;
        const char* text;
        bool pointShown;
    } cases[] = {
        {false, false, 3, 0, "3", true},
        {false, true, 0, 5, "0", false},
        {true, true, 3, 1, "1", true},
        {true, true, 3, 0, "0", false},
        // Before the notices were opened the count shows while what is left decides the point.
        {true, false, 3, 0, "3", false},
        {true, false, 0, 2, "0", true},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstStartDone << c.checked << c.count << c.left);
        // Written for each case because loading the view sets this flag to true, as the last check
        // in the loop confirms.
        defaults.setBool("ffffirstStart", c.firstStartDone);
        defaults.setBool("is_check_gonggao", c.checked);
        Global::shareInstance().tongzhicount = c.count;
        Global::shareInstance().tongzhicount2 = c.left;
        auto hubScreen = std::make_shared<WeiXiaoYuanVC>();
        // Asking for the view makes the screen load it; the label and the point are read without
        // pushing or showing the screen.
        hubScreen->view();
        EXPECT_EQ(hubScreen->noticeLabel()->text(), c.text);
        EXPECT_EQ(!hubScreen->noticeRedPoint()->isHidden(), c.pointShown);
        EXPECT_TRUE(defaults.boolForKey("ffffirstStart"));
    }

    UiDriver ui;
    openHub(&ui);
    ASSERT_TRUE(ui.tapId("notices"));
    ui.finishAnimations();
    EXPECT_TRUE(ui.topScreenAs<QLNYHGGViewController>());
}

TEST_F(HubTest, ReviewModeHasNoNoticeButtonAndNoDraw)
{
    auto& defaults = platform::UserDefaults::standard();
    // The stored login name alone switches this mode on. The assertion after it stops the test if
    // the name is not recognised, since the checks below would then say nothing about the mode.
    defaults.setString("KEY_loginName_NOW", platform::Deployment::value("REVIEW_LOGIN_NAME_1"));
    ASSERT_TRUE(LoginerUtil::isHideForAppstores());
    // Both draw requests would be answered in favour of a box, with 102 in the menu, so its
    // absence comes from the mode and not from the replies.
    userCenter.on("isMojinEnd", Json{{"ret", 1}});
    userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "102,1,2"}});
    openHub();
    EXPECT_FALSE(hub->navigationItem().rightBarButtonItem());
    // The draw's status goes unanswered in review mode, so no menu follows.
    EXPECT_TRUE(MainLoopWait::until([&] { return !userCenter.commands("isMojinEnd").empty(); }));
    // Lets a reply that has arrived be handled before checking that no menu request followed it.
    ui().runPending();
    EXPECT_TRUE(userCenter.commands("getMojinMenu").empty());
    // The box has been built here and is merely hidden, unlike on an unbound hub, where the
    // pointer itself is empty.
    EXPECT_TRUE(hub->dailyDraw()->BaoXiang->isHidden());
}

TEST_F(HubTest, WithoutABoundServiceAccountTheBindingScreenShowsAndNoDraw)
{
    // Overrides the 1 from SetUp before the hub is opened.
    platform::UserDefaults::standard().setInteger("KEY_ISBINDING_SCHOOLPAPER", 0);
    userCenter.on("isMojinEnd", Json{{"ret", 1}});
    userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "102,1,2"}});
    UiDriver ui;
    openHub(&ui);
    EXPECT_EQ(ui.navigationTitle(), "绑定");
    auto binding = std::dynamic_pointer_cast<MyBindingViewController>(hub->bindingScreen());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->flag(), 0);
    EXPECT_TRUE(ui.isOnScreen(*hub->bindingScreen()->view()));
    // The table object can still be asked for, but it is in no view, so the entries cannot be seen
    // or tapped.
    EXPECT_FALSE(hub->listTableView()->superview());
    EXPECT_FALSE(ui.shows("通知公告"));
    EXPECT_FALSE(hub->dailyDraw()->BaoXiang);
    // Runs pending work first, so that a draw request sent late would be among the commands
    // checked next.
    ui.runPending();
    // No draw: the embedded binding screen asks only for the user's avatar.
    for (const auto& command : userCenter.commands())
        EXPECT_EQ(command.commandtype, "qryUserInfo");
}

// The menu reply is a comma-separated list of page codes, and the box is on screen when the hub's
// code 102 is among them. "101,102,5" contains it; "101,5,14" does not.
TEST_F(HubTest, TheDrawShowsItsBoxWhenTodaysMenuListsTheHubsPage)
{
    const struct {
        const char* menu;
        bool shown;
    } cases[] = {{"101,102,5", true}, {"101,5,14", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        userCenter.clear();
        // SetUp answers this request with ret 0. With ret 1 the draw goes on to ask for the menu.
        userCenter.on("isMojinEnd", Json{{"ret", 1}});
        userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", c.menu}});
        UiDriver ui;
        openHub(&ui);
        EXPECT_EQ(hub->dailyDraw()->pageCode(), "102");
        // The draw is decided after its replies. Without the wait the case that expects no box
        // would pass before anything had been decided.
        ASSERT_TRUE(MainLoopWait::until([&] { return !hub->dailyDraw()->isAsking(); }));
        ASSERT_TRUE(hub->dailyDraw()->BaoXiang);
        EXPECT_EQ(ui.isOnScreen(*hub->dailyDraw()->BaoXiang), c.shown);
    }
}

// The hub's own replies (its draw) in every hostile shape, for a teacher and a
// parent: the entries stay as the user type gives them.
TEST_F(HubTest, EveryHostileReplyKeepsTheEntries)
{
    // The sweep is given a well-formed reply for both draw requests and runs the block below for
    // the hostile shapes it makes of them.
    testsupport::HostileReplySweep sweep;
    sweep.command(userCenter, "isMojinEnd", Json{{"ret", 1}})
        .command(userCenter, "getMojinMenu", Json{{"ret", 1}, {"msg", "101,102,5"}});
    sweep.run([&](const std::string&) {
        for (const char* type : {"1", "2"}) {
            platform::UserDefaults::standard().setString("user_type_qln", type);
            UiDriver ui;
            openHub(&ui);
            ASSERT_TRUE(testsupport::settleRequests());
            ui.layout();
            EXPECT_TRUE(pathOf("通知公告").has_value());
            // 联系教师 is in the parent's list and not in the teacher's, so this shows that the layout
            // still follows the stored type after a bad reply.
            EXPECT_EQ(pathOf("联系教师").has_value(), std::string(type) == "2");
        }
    });
}

} // namespace
