// The me tab: the menu by review mode and binding, the header row, what each
// row opens, the cache clearing and the sign-out with its variants.
#include "SettingsFixture.h"
#include "account/LoginPageViewController.h"

#include "widgets/DailyDrawHook.h"

#include "clients/chat/IMClient.h"
#include "clients/community/CommunityClient.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/ScreenRegistry.h"
#include "settings/FirestCellTableViewCell.h"
#include "settings/MineHomeVC.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

#include <filesystem>

using namespace hs;
using platform::Json;
using platform::UserDefaults;

namespace {

// Opens the me tab and waits until its header has settled before a test reads it. A test first
// sets the user defaults and the fake user centre's replies, calls openMe, which puts a new screen
// into `me`, and then acts on the returned driver.
class MeTabTest : public SettingsFixture {
protected:
    UiDriver openMe()
    {
        me = std::make_shared<MineHomeVC>();
        UiDriver driver = show(me);
        waitForHeader();
        return driver;
    }
    // The header's answers have come and are shown (a header made again shows
    // a picture before them).
    void waitForHeader()
    {
        EXPECT_TRUE(
            MainLoopWait::until([&] { return me->headerCell() && me->headerCell()->BgImage->image(); }));
        // The command log grows over a whole test: from the second opening on, an earlier query
        // already meets this condition, and it is settleRequests below that covers the new one.
        EXPECT_TRUE(MainLoopWait::until([&] { return !userCenter.commands("qryUserInfo").empty(); }));
        EXPECT_TRUE(testsupport::settleRequests());
        ui().runPending();
    }
    std::vector<std::vector<std::string>> menuNames() const
    {
        std::vector<std::vector<std::string>> names;
        for (const auto& group : me->itemArray()) {
            names.emplace_back();
            for (const auto& entry : group)
                names.back().push_back(entry.name);
        }
        return names;
    }
    // Makes each of `names` a stand-in screen titled with its name that keeps what it was passed.
    void standIns(const std::vector<std::string>& names)
    {
        // The factory runs later, when a row is tapped, so it holds its own copy of the name
        // rather than the loop's reference. It writes through `this` and so must not run once the
        // fixture is gone.
        for (const std::string& name : names)
            ScreenRegistry::shared().add(name, [this, name](const ScreenParams& params) {
                opened[name] = params;
                return std::make_shared<PlaceholderScreen>(name);
            });
    }
    void writeFile(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(platform::FileSystem::writeAtomically(path, "x"));
    }

    std::shared_ptr<MineHomeVC> me;
    std::map<std::string, ScreenParams> opened;
};

// Runs the four combinations of review mode and binding. Binding adds the row 信息提示 to the second
// group; review mode drops 我的业务 from the first, leaves out the group of 中奖信息 and 优惠公告, and takes
// the offers button away.
TEST_F(MeTabTest, MenuFollowsReviewModeAndBinding)
{
    const std::vector<std::string> group1 = {"账户管理", "我的业务"};
    const std::vector<std::string> group2 = {"信息提示", "主题设置", "清空缓存"};
    const std::vector<std::string> group2Unbound = {"主题设置", "清空缓存"};
    const std::vector<std::string> group3 = {"生活气象", "关于"};
    const std::vector<std::string> group4 = {"中奖信息", "优惠公告"};
    const std::vector<std::string> group5 = {"帮助和反馈", "退出"};
    struct Case {
        bool review;
        bool bound;
        std::vector<std::vector<std::string>> menu;
        bool offersButton;
    };
    const Case cases[] = {
        {false, true, {group1, group2, group3, group4, group5}, true},
        {false, false, {group1, group2Unbound, group3, group4, group5}, true},
        {true, true, {{"账户管理"}, group2, group3, group5}, false},
        {true, false, {{"账户管理"}, group2Unbound, group3, group5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "review " << c.review << ", bound " << c.bound);
        auto& defaults = UserDefaults::standard();
        // Review mode follows from the stored login name being equal to the deployment's
        // REVIEW_LOGIN_NAME_1. It is written before openMe, like the binding flag, because the
        // case reads its menu from a screen made afresh.
        defaults.setString("KEY_loginName_NOW",
            c.review ? platform::Deployment::value("REVIEW_LOGIN_NAME_1") : std::string(kLoginName));
        defaults.setInteger("KEY_ISBINDING_SCHOOLPAPER", c.bound ? 1 : 0);
        UiDriver ui = openMe();
        EXPECT_EQ(menuNames(), c.menu);
        // The table has one section more than the menu has groups: five groups give 6 sections,
        // and the four of review mode give 5.
        EXPECT_EQ(me->listTableView()->numberOfSections(), static_cast<int>(c.menu.size()) + 1);
        EXPECT_EQ(bool(me->navigationItem().rightBarButtonItem()), c.offersButton);
        EXPECT_EQ(me->dailyDraw()->pageCode(), "105");
    }
}

// The flag changes while the tab is on screen. Pushing another screen and popping it makes the
// same `me` appear again without being rebuilt, so the vanished row shows that the appearance
// reads the flag anew.
TEST_F(MeTabTest, TheBindingStateIsReadAgainOnEveryAppearance)
{
    UiDriver ui = openMe();
    EXPECT_TRUE(ui.shows("信息提示"));
    UserDefaults::standard().setInteger("KEY_ISBINDING_SCHOOLPAPER", 0);
    navigation->pushViewController(std::make_shared<PlaceholderScreen>("other"), false);
    navigation->popViewController(false);
    ui.finishAnimations();
    EXPECT_FALSE(ui.shows("信息提示"));
}

TEST_F(MeTabTest, HeaderShowsThePhoneNumberNicknameAndAvatar)
{
    UiDriver ui = openMe();
    EXPECT_EQ(me->headerCell()->titleLable->text(), kPhone);
    EXPECT_EQ(me->headerCell()->descLable->text(), "昵称 小明");
    auto info = userCenter.commands("qryUserInfo");
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back().field("phone"), kPhone);
    // A service account also asks for its binding, which names the bound number
    // (sent beside the header's request: it may reach the server a little later).
    ASSERT_TRUE(MainLoopWait::until([&] { return !userCenter.commands("qryUcenterBindUserInfo").empty(); }));
    auto bind = userCenter.commands("qryUcenterBindUserInfo");
    EXPECT_EQ(bind.back().field("qlnUserId"), kLoginName);
    EXPECT_EQ(bind.back().field("userType"), "3");
    EXPECT_EQ(bind.back().field("flag"), "1");
}

// Coming back to the tab, or to a tab made again for the same user (another
// main screen), shows the header as it was at once, before the user centre
// answers again: it was empty until then.
TEST_F(MeTabTest, ComingBackShowsTheHeaderAsItWasAtOnce)
{
    UiDriver ui = openMe();
    ASSERT_TRUE(MainLoopWait::until([&] { return me->headerCell()->descLable->text() == "昵称 小明"; }));
    const auto picture = me->headerCell()->BgImage->image();

    navigation->pushViewController(std::make_shared<PlaceholderScreen>("other"), false);
    navigation->popViewController(false);
    // A layout pass alone, with no wait for requests: the checks below must hold on what the tab
    // kept, before a fresh reply is waited for.
    ui.layout();
    EXPECT_EQ(me->headerCell()->titleLable->text(), kPhone);
    EXPECT_EQ(me->headerCell()->descLable->text(), "昵称 小明");
    EXPECT_EQ(me->headerCell()->BgImage->image(), picture) << "the picture shown stays until a fresh one came";

    // A new screen object has no labels to carry over, so what it shows at once must have been
    // kept outside the old one.
    me = std::make_shared<MineHomeVC>();
    show(me);
    ASSERT_TRUE(me->headerCell());
    EXPECT_EQ(me->headerCell()->titleLable->text(), kPhone);
    EXPECT_EQ(me->headerCell()->descLable->text(), "昵称 小明");
    // Three queries: the first opening, the return from the pushed screen and the new tab.
    ASSERT_TRUE(MainLoopWait::until([&] { return userCenter.commands("qryUserInfo").size() >= 3; }))
        << "asked again all the same";
    ASSERT_TRUE(testsupport::settleRequests());
    ui.runPending();

    // Another user sees nothing of it.
    UserDefaults::standard().setString("login_name", "parent02");
    // This reply carries no nickname, so text in the description would have to be left over from
    // the first user.
    userCenter.on("qryUserInfo", Json{{"ret", 1}});
    me = std::make_shared<MineHomeVC>();
    show(me);
    ASSERT_TRUE(me->headerCell());
    EXPECT_EQ(me->headerCell()->descLable->text(), "");
}

// The cases share one user, and the tab keeps a user's header between openings. The second case
// therefore also shows that a reply without data ends in an empty line after the first case left
// the bare prefix.
TEST_F(MeTabTest, HeaderRepliesOfOtherShapes)
{
    struct Case {
        const char* name;
        Json reply;
        std::string desc;
    };
    // An empty nickname is still a nickname and yields the prefix with its trailing space; a
    // missing `data`, or one that is a list instead of an object, yields no text at all.
    const Case cases[] = {
        {"empty nickname", Json{{"ret", 1}, {"data", {{"nickName", ""}, {"picture", ""}}}}, "昵称 "},
        {"no data", Json{{"ret", 1}}, ""},
        {"data is a list", Json{{"ret", 1}, {"data", Json::array({1})}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "1" makes this an internet account, which the check after the loop depends on: a case
        // run as a service account would log a binding query.
        UserDefaults::standard().setString("KEY_ISINTERNET", "1");
        userCenter.on("qryUserInfo", c.reply);
        UiDriver ui = openMe();
        EXPECT_EQ(me->headerCell()->descLable->text(), c.desc);
        if (c.desc.empty()) {
            EXPECT_EQ(me->headerCell()->BgImage->image()->name(), MineHomeVC::kPlaceholderAvatar);
        }
    }
    // An internet account does not ask for a binding.
    EXPECT_TRUE(userCenter.commands("qryUcenterBindUserInfo").empty());
}

// The new reply is in place before the notification goes out, since the tab may send its query as
// soon as it hears it. The count taken beforehand shows that another request was made.
TEST_F(MeTabTest, ANewAvatarAsksForTheHeaderAgain)
{
    UiDriver ui = openMe();
    const size_t asked = userCenter.commands("qryUserInfo").size();
    userCenter.on("qryUserInfo", Json{{"ret", 1}, {"data", {{"nickName", "小红"}, {"picture", "/new.png"}}}});
    platform::NotificationCenter::defaultCenter().post("kChangeAvatar");
    ASSERT_TRUE(MainLoopWait::until([&] { return me->headerCell()->descLable->text() == "昵称 小红"; }));
    EXPECT_GT(userCenter.commands("qryUserInfo").size(), asked);
}

TEST_F(MeTabTest, EveryRowOpensItsScreen)
{
    struct Case {
        const char* row;
        const char* screen;
        bool presented;
    };
    const Case cases[] = {
        {"账户管理", "MyAccountManageViewController", false},
        {"我的业务", "MyOrderViewController", false},
        {"信息提示", "InfoSetViewController", false},
        {"主题设置", "MyNewChangeViewViewController", false},
        {"生活气象", "EducationWebViewController", false},
        {"关于", "AboutNewViewController", false},
        {"中奖信息", "GotRewardViewController", false},
        {"优惠公告", "QLNYHGGViewController", false},
        {"帮助和反馈", "QLNBZHFKViewController", false},
    };
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(c.screen);
    names.push_back("personalViewController");
    standIns(names);
    UiDriver ui = openMe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(tapRow(ui, c.row));
        ui.finishAnimations();
        EXPECT_EQ(ui.navigationTitle(), c.screen);
        if (c.presented) {
            ASSERT_EQ(ui.modalStack().size(), 2u);
            ui.modalStack().back()->dismissViewController(false);
        } else {
            EXPECT_EQ(navigation->viewControllers().size(), 2u);
            navigation->popToRootViewController(false);
        }
        ui.finishAnimations();
    }
    const WebPageArgs* weather = opened["EducationWebViewController"].get<WebPageArgs>();
    ASSERT_TRUE(weather);
    EXPECT_TRUE(weather->urlString.ends_with("/jy_module/tour/index.php")) << weather->urlString;

    // The header opens the profile, not from account management.
    me->listTableView()->setContentOffset(platform::Point(0, 0), false);
    // The taps above may have left the list scrolled down; after moving to the top it gets a
    // layout pass, so that the header can be found and tapped.
    ui.layout();
    ASSERT_TRUE(ui.tapId("me-header"));
    ui.finishAnimations();
    EXPECT_EQ(ui.navigationTitle(), "personalViewController");
    const ProfileScreenArgs* profile = opened["personalViewController"].get<ProfileScreenArgs>();
    ASSERT_TRUE(profile);
    // False is what sends the profile's avatar to the user centre; with true, ProfileTest expects
    // it at the community server.
    EXPECT_FALSE(profile->isQlnJump);
    navigation->popToRootViewController(false);
    ui.finishAnimations();

    // The offers button opens the offers list too.
    ASSERT_TRUE(ui.tapId("offers"));
    ui.finishAnimations();
    EXPECT_EQ(ui.navigationTitle(), "QLNYHGGViewController");
}

// Clears the cache under ordinary and malformed login names and checks what is left on disk. The
// tab stays open while the name changes, so the name that counts is not the one it was opened
// with.
TEST_F(MeTabTest, ClearCacheEmptiesOnlyTheTemporaryAndTheUsersDownloadFolders)
{
    const std::string documents = platform::AppPaths::documents();
    const std::string tmp = platform::AppPaths::tmp();
    struct Case {
        const char* loginName;
        bool ownFolderEmptied;
    };
    // Joined to the download folder, "" gives the download root, ".." the documents folder above
    // it, and "../download" the root again by a detour; "a/b" would reach two levels down. For
    // such names the user's folder must be left alone while the temporary folder is still emptied.
    const Case cases[] = {
        {kLoginName, true}, {"", false}, {"..", false}, {"../download", false}, {"a/b", false},
        {".", false}, // would be the download root: every user's downloads
        {" .other", false}, // downloads would go to "other" while this name's own folder was emptied
    };
    UiDriver ui = openMe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginName);
        UserDefaults::standard().setString("login_name", c.loginName);
        // Written anew in each pass, because the pass before deleted some of them. The first must
        // go, the second goes only for a usable name, and the last two must stay whatever the name
        // is.
        writeFile(tmp + "/voice/1.spx");
        writeFile(documents + "/download/" + kLoginName + "/book.pdf");
        writeFile(documents + "/download/other/book.pdf");
        writeFile(documents + "/voice/2.spx");
        ASSERT_TRUE(tapRow(ui, "清空缓存"));
        EXPECT_TRUE(ui.showsOverlayText("正在清空缓存."));
        // The deletion waits about three seconds: after 2.9 the file is still there, and the next
        // 0.2 brings the time to 3.1 and past it.
        ui.advance(2.9);
        EXPECT_TRUE(platform::FileSystem::exists(tmp + "/voice/1.spx"));
        ui.advance(0.2);
        ui.finishAnimations();
        EXPECT_TRUE(ui.showsOverlayText("缓存已清空"));
        EXPECT_FALSE(platform::FileSystem::exists(tmp + "/voice"));
        EXPECT_TRUE(std::filesystem::is_directory(tmp));
        EXPECT_EQ(platform::FileSystem::exists(documents + "/download/" + kLoginName + "/book.pdf"),
            !c.ownFolderEmptied);
        EXPECT_TRUE(std::filesystem::is_directory(documents + "/download/" + kLoginName));
        EXPECT_TRUE(platform::FileSystem::exists(documents + "/download/other/book.pdf"));
        EXPECT_TRUE(platform::FileSystem::exists(documents + "/voice/2.spx"));
        // Gives this pass's message time to go, so that the next pass's check for the same text is
        // not met by it.
        ui.advance(2);
        ui.finishAnimations();
    }
}

TEST_F(MeTabTest, ClearCacheWithoutADownloadFolderStillReportsCleared)
{
    UiDriver ui = openMe();
    writeFile(platform::AppPaths::tmp() + "/x.tmp");
    ASSERT_TRUE(tapRow(ui, "清空缓存"));
    ui.advance(3.1);
    ui.finishAnimations();
    EXPECT_TRUE(ui.showsOverlayText("缓存已清空"));
    EXPECT_FALSE(platform::FileSystem::exists(platform::AppPaths::tmp() + "/x.tmp"));
}

// Adds a signed-in state to the me tab tests and checks that a sign-out has undone it. Much of
// that state sits in shared objects that outlive a test, so TearDown signs the chat client out
// before the base class cleans up.
class MeTabSignOutTest : public MeTabTest {
protected:
    void SetUp() override
    {
        MeTabTest::SetUp();
        signedIn();
    }
    // Called by SetUp and again in each pass of a test that signs out more than once, as a
    // sign-out removes these values.
    void signedIn()
    {
        auto& defaults = UserDefaults::standard();
        defaults.setBool("KEY_ISLOGINED", true);
        LoginerUtil::setPasswordNow("secret1");
        LoginerUtil::setSecret("im_access_token", "im-token");
        LoginerUtil::setSecret("access_token_sq", "sq-token");
        Global::shareInstance().homework_count = "4";
        Global::shareInstance().czbs_count = 2;
        IMClient::sharedClient().setImtoken("chat-token");
        CommunityClient::sharedClient().setAccess_token("community-token");
    }
    void TearDown() override
    {
        IMClient::sharedClient().signOut();
        MeTabTest::TearDown();
    }
    // The sessions a sign-out closes and the secrets it forgets (the service
    // token and the stored password too: the sign-in screen gets the password
    // from memory).
    void expectSessionsClosed()
    {
        EXPECT_FALSE(IMClient::sharedClient().imtoken());
        EXPECT_FALSE(IMClient::sharedClient().hasConnection());
        EXPECT_FALSE(CommunityClient::sharedClient().access_token());
        EXPECT_FALSE(CommunityClient::sharedClient().userInfo());
        EXPECT_FALSE(LoginerUtil::secretForKey("im_access_token"));
        EXPECT_FALSE(LoginerUtil::secretForKey("access_token_sq"));
        EXPECT_FALSE(LoginerUtil::accessToken());
        EXPECT_FALSE(LoginerUtil::passwordNow());
        EXPECT_FALSE(UserDefaults::standard().boolForKey("KEY_ISLOGINED"));
    }
};

// Walks the row through both answers of its confirmation: 取消 leaves the session and the screen as
// they were, 确定 closes the sessions and puts a navigation controller with the sign-in screen on
// top.
TEST_F(MeTabSignOutTest, ConfirmedSignOutPresentsAFilledSignInScreenAndZeroesTheCounters)
{
    struct Case {
        const char* name;
        bool loginDirect;
    };
    // A process that started straight into the main screen, and a main screen
    // that no sign-in screen pushed: both present a new sign-in screen.
    for (const Case c : {Case{"started signed in", true}, Case{"no sign-in screen below", false}}) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setBool("KEY_IS_LOGIN_DIRECT", c.loginDirect);
        signedIn();
        UiDriver ui = openMe();
        ASSERT_TRUE(tapRow(ui, "退出"));
        ASSERT_TRUE(ui.topAlert());
        EXPECT_EQ(ui.topAlert()->title(), "注销");
        EXPECT_EQ(ui.topAlert()->message(), "确定注销登录?");
        EXPECT_EQ(ui.topAlert()->buttonTitles(), (std::vector<std::string>{"确定", "取消"}));
        EXPECT_EQ(me->logoutAlertView(), ui.topAlert()) << "the screen keeps its confirmation";
        ASSERT_TRUE(ui.answerAlert("取消"));
        EXPECT_EQ(ui.modalStack().size(), 1u);
        EXPECT_TRUE(UserDefaults::standard().boolForKey("KEY_ISLOGINED"));

        ASSERT_TRUE(tapRow(ui, "退出"));
        ASSERT_TRUE(ui.answerAlert("确定"));
        ui.finishAnimations();
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(ui.modalStack().back());
        ASSERT_TRUE(nav);
        EXPECT_EQ(nav->viewControllers().front()->className(), "LoginPageViewController");
        EXPECT_TRUE(ui.shows(kLoginName));
        auto signIn = std::dynamic_pointer_cast<LoginPageViewController>(nav->viewControllers().front());
        ASSERT_TRUE(signIn);
        EXPECT_EQ(signIn->pwd()->text(), "secret1") << "the password from memory, none stored";
        EXPECT_EQ(Global::shareInstance().homework_count, "0");
        EXPECT_EQ(Global::shareInstance().czbs_count, 0);
        expectSessionsClosed();
        // Nothing is sent to a server for it.
        EXPECT_TRUE(terminal.commands("logout").empty());
    }
}

// Here the sign-in screen lies below the tab, and the tab refers to it through m_delegete, so
// signing out pops back to that very object and presents nothing.
TEST_F(MeTabSignOutTest, SignOutUnderTheSignInScreenThatPushedTheMainScreenPopsBackToIt)
{
    auto signIn = std::make_shared<PlaceholderScreen>("登录");
    UiDriver ui = show(signIn);
    me = std::make_shared<MineHomeVC>();
    me->m_delegete = signIn;
    navigation->pushViewController(me, false);
    ui.finishAnimations();
    waitForHeader();
    ASSERT_TRUE(tapRow(ui, "退出"));
    ASSERT_TRUE(ui.answerAlert("确定"));
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), signIn);
    EXPECT_EQ(ui.modalStack().size(), 1u);
    // On this road the counters keep their values.
    EXPECT_EQ(Global::shareInstance().homework_count, "4");
    expectSessionsClosed();
}

// A kReLogin notification closes the same sessions as the confirmed row, but with no alert.
TEST_F(MeTabSignOutTest, ReLoginSignsOutWithoutAskingOnceTheTabWasShown)
{
    UserDefaults::standard().setBool("KEY_IS_LOGIN_DIRECT", true);
    // Before the tab's view loaded, nobody answers.
    me = std::make_shared<MineHomeVC>();
    // Constructing the tab does not make it listen; the flag that stays true shows the sign-out
    // did not run.
    platform::NotificationCenter::defaultCenter().post(IMClient::kReLogin);
    EXPECT_TRUE(UserDefaults::standard().boolForKey("KEY_ISLOGINED"));

    UiDriver ui = show(me);
    waitForHeader();
    platform::NotificationCenter::defaultCenter().post(IMClient::kReLogin);
    ui.finishAnimations();
    EXPECT_TRUE(ui.alerts().empty());
    ASSERT_EQ(ui.modalStack().size(), 2u);
    expectSessionsClosed();
}

} // namespace
