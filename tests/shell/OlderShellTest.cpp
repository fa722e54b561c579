// The older main shell: its action codes, the unread poll against the fake
// "getnoticenum", the homes by user type, the swipe tab bar's moves, the
// homes' news button and the read-me pager that opens the shell.
#include "ShellFixture.h"

#include "account/ResetPwdViewController.h"
#include "account/UserNameViewController.h"
#include "clients/account/SessionSignOut.h"
#include "clients/chat/ChatDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClient.h"
#include "clients/chat/IMGoupInfo.h"
#include "clients/resources/DownloadFolder.h"
#include "community/TabSQViewController.h"
#include "community/UploadPic_sqViewController.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/ServerConfig.h"
#include "discussion/AddCommentVC.h"
#include "discussion/TwitterCommentViewController.h"
#include "news/ReporterStationDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "resources/VideoListViewController.h"
#include "screenkit/BaseViewController.h"
#include "screenkit/OlderShellArgs.h"
#include "screenkit/ScreenRegistry.h"
#include "settings/InfoSetViewController.h"
#include "shell/MainTabViewController.h"
#include "shell/NoticeViewController.h"
#include "shell/ReadMeViewController.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/UiMotion.h"

#include <nlohmann/json.hpp>

#include <functional>

using namespace hs;
using namespace platform;

namespace {

// Every screen the shell opens, as a stand-in titled with its class name, and
// the five homes as plain screens.
const std::vector<std::string> kOlderShellScreens = {"PasswordSetViewController", "NewSmsViewController",
    "NetDiskViewController", "InfoSetViewController", "FamilySchoolViewController",
    "ReporterStationViewController", "TableViewController", "ResoureMainViewController", "TwitterVC",
    "TwiterListViewController", "ChangeSkinViewController", "Album_sqViewController", "VideoListViewController",
    "FolderViewController", "TabAddrListViewController", "TalkListViewController", "ZXMainViewController",
    "LoginPageViewController", "TabFamilySchoolViewController", "TabFamilySchoolParentViewController",
    "TabTeacherSMSViewController", "TabClassSpaceViewController", "TabStudyViewController", "TabSetViewController"};

class OlderShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        for (const auto& name : kOlderShellScreens)
            ScreenRegistry::shared().add(name, [this, name](const ScreenParams& params) {
                opened.push_back(name);
                if (auto* folder = params.get<FolderBrowserArgs>())
                    folderPath = folder->basePath;
                auto screen = std::make_shared<ViewController>();
                screen->setTitle(name);
                return screen;
            });
    }

    std::shared_ptr<MainTabViewController> showShell()
    {
        auto shell = std::make_shared<MainTabViewController>();
        showRoot(shell);
        opened.clear();
        return shell;
    }

    void post(const std::string& code)
    {
        NotificationCenter::defaultCenter().post(MainTabViewController::kShowViewNotification, code);
    }

    std::vector<std::string> opened;
    std::string folderPath;
};

} // namespace

TEST_F(OlderShellTest, EachCodeOpensItsScreen)
{
    const std::vector<std::pair<std::string, std::string>> cases = {{"0", "PasswordSetViewController"},
        {"", "PasswordSetViewController"}, {"abc", "PasswordSetViewController"}, {"2", "NewSmsViewController"},
        {"3", "NetDiskViewController"}, {"4", "InfoSetViewController"}, {"5", "FamilySchoolViewController"},
        {"6", "FamilySchoolViewController"}, {"7", "ReporterStationViewController"}, {"8", "TableViewController"},
        {"9", "ResoureMainViewController"}, {"10", "FamilySchoolViewController"}, {"11", "TwitterVC"},
        {"12", "TwiterListViewController"}, {"13", "ChangeSkinViewController"}, {"16", "Album_sqViewController"},
        {"17", "VideoListViewController"}, {"20", "TabAddrListViewController"}, {"21", "TalkListViewController"}};
    auto shell = showShell();
    for (const auto& [code, screen] : cases) {
        post(code);
        ui().finishAnimations();
        ASSERT_TRUE(shell->presentedViewController()) << code;
        EXPECT_EQ(opened, std::vector<std::string>{screen}) << code;
        shell->dismissViewController(false);
        ui().finishAnimations();
        opened.clear();
    }
    EXPECT_EQ(UserDefaults::standard().stringForKey("flash_famNum"), "1");
    EXPECT_EQ(UserDefaults::standard().stringForKey("o_id"), "0");
}

TEST_F(OlderShellTest, CodesOutsideTheTableAndCode22OnlyResetReply)
{
    auto shell = showShell();
    for (const std::string code : {"24", "-1", "22", "4294967296"}) {
        UserDefaults::standard().setString("reply", "1");
        post(code);
        ui().finishAnimations();
        EXPECT_FALSE(shell->presentedViewController()) << code;
        EXPECT_EQ(UserDefaults::standard().stringForKey("reply"), "0") << code;
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(OlderShellTest, CodesThatAskFirst)
{
    auto shell = showShell();
    post("18");
    ASSERT_TRUE(ui().topAlert());
    EXPECT_EQ(ui().topAlert()->title(), "Choose an option...");
    ui().answerAlert("Section 0 Row 1");
    EXPECT_FALSE(shell->presentedViewController());

    post("15");
    ASSERT_EQ(ui().actionSheets().size(), 1u);
    EXPECT_EQ(ui().actionSheets()[0]->title(), "上传图片");
    EXPECT_EQ(shell->uploadType(), 0);
    // The stand-in device has no camera.
    ui().answerActionSheet("拍照");
    ASSERT_TRUE(ui().topAlert());
    EXPECT_EQ(ui().topAlert()->message(), "当前设备不支持此功能");
}

TEST_F(OlderShellTest, DownloadFolderRefusesALoginNameThatLeavesIt)
{
    auto shell = showShell();
    for (const std::string name : {"", "../other", "a/b", "..", ".", " .alice"}) {
        UserDefaults::standard().setString("login_name", name);
        post("19");
        ui().finishAnimations();
        EXPECT_FALSE(shell->presentedViewController()) << name;
    }
    UserDefaults::standard().setString("login_name", "alice");
    post("19");
    ui().finishAnimations();
    EXPECT_EQ(opened, std::vector<std::string>{"FolderViewController"});
    EXPECT_EQ(folderPath, DownloadFolder::root() + "/alice");
}

TEST_F(OlderShellTest, SignOutEndsTheSessionAndStopsThePoll)
{
    UserDefaults::standard().setString(InfoSetViewController::kRefreshUnread, "30");
    terminal.on("getnoticenum", Json{{"result", "0"}});
    auto host = std::make_shared<ViewController>();
    showRoot(host);
    auto shell = std::make_shared<MainTabViewController>();
    host->presentViewController(shell, false);
    auto timer = shell->timer();
    ASSERT_TRUE(timer && timer->isValid());
    UserDefaults::standard().setString("login_name", "alice");
    post("1");
    ui().finishAnimations();
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(UserDefaults::standard().stringForKey("login_name"), "");
    EXPECT_EQ(opened.back(), "LoginPageViewController");
    EXPECT_NE(host->presentedViewController(), shell);
}

TEST_F(OlderShellTest, TwoRefreshesLeaveOnePollTimer)
{
    UserDefaults::standard().setString(InfoSetViewController::kRefreshUnread, "30");
    terminal.on("getnoticenum", Json{{"result", "1"}, {"notice", "2"}});
    auto shell = showShell();
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 1; }));
    const auto first = shell->timer();
    auto& center = NotificationCenter::defaultCenter();
    center.post(MainTabViewController::kRefreshUnread);
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 2; }));
    const auto second = shell->timer();
    UserDefaults::standard().setString(InfoSetViewController::kRefreshUnread, "60");
    center.post(MainTabViewController::kRefreshUnread);
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 3; }));
    EXPECT_FALSE(first->isValid());
    EXPECT_FALSE(second->isValid());
    ASSERT_TRUE(shell->timer()->isValid());
    EXPECT_EQ(shell->timer()->interval(), 60);

    ui().advance(60);
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnoticenum").size() == 4; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(terminal.commands("getnoticenum").size(), 4u);
}

TEST_F(OlderShellTest, WithThePollOffARefreshOnlyRedrawsTheBadges)
{
    UserDefaults::standard().setString(InfoSetViewController::kRefreshUnread, "-1");
    int redraws = 0;
    auto token = NotificationCenter::defaultCenter().addObserver("REFRESH_UNREAD_NUM", [&](auto&) { ++redraws; });
    auto shell = showShell();
    NotificationCenter::defaultCenter().post(MainTabViewController::kRefreshUnread);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(redraws, 2);
    EXPECT_FALSE(shell->timer());
    EXPECT_EQ(terminal.commands("getnoticenum").size(), 0u);
}

TEST_F(OlderShellTest, HomesFollowTheUserType)
{
    UserDefaults::standard().setString("type", "1");
    EXPECT_EQ(MainTabViewController::homeNames()[1], "TabTeacherSMSViewController");
    EXPECT_EQ(MainTabViewController::homeNames()[2], "TabClassSpaceViewController");
    UserDefaults::standard().setString("type", "2");
    const auto names = MainTabViewController::homeNames();
    EXPECT_EQ(names, (std::array<std::string, 5>{"TabFamilySchoolParentViewController", "TabClassSpaceViewController",
                         "TabAddrListViewController", "TabStudyViewController", "TabSetViewController"}));
}

TEST_F(OlderShellTest, SwipesWrapRoundAndSlideTheMatchingWay)
{
    auto shell = showShell();
    ui().advance(1);
    ui().finishAnimations();
    EXPECT_FALSE(shell->isTabBarHide());
    UiDriver driver = ui();
    UiMotion motion(driver);
    const auto home = [&](int i) { return shell->tabBarItems()[static_cast<size_t>(i)].viewController->view().get(); };

    // Right on the first tab: the last, coming in from the left.
    motion.dragFrom(Point(60, 200), 150, 0, 5);
    EXPECT_EQ(shell->tabBar()->previousItemIndex(), 4);
    EXPECT_EQ(shell->contentView(), home(4));
    EXPECT_EQ(home(0)->frame().origin.x, 320);
    ui().finishAnimations();
    EXPECT_EQ(home(0)->superview(), nullptr);

    // Left on the last tab: the first, coming in from the right.
    motion.dragFrom(Point(260, 200), -150, 0, 5);
    EXPECT_EQ(shell->tabBar()->previousItemIndex(), 0);
    EXPECT_EQ(home(4)->frame().origin.x, -320);
    ui().finishAnimations();
    EXPECT_FALSE(shell->isSwiping());
    EXPECT_EQ(shell->contentView(), home(0));
}

TEST_F(OlderShellTest, PageMovesStopAtEitherEnd)
{
    auto shell = showShell();
    auto& center = NotificationCenter::defaultCenter();
    center.post(SwipeTabViewController::kPageMove, std::string("2"));
    EXPECT_EQ(shell->tabBar()->previousItemIndex(), 0);
    for (int i = 0; i < 6; ++i)
        center.post(SwipeTabViewController::kPageMove, std::string("1"));
    EXPECT_EQ(shell->tabBar()->previousItemIndex(), 4);
    EXPECT_EQ(shell->tabBar()->buttons()[4]->tag(), SwipeTab::kSelectedTag);
    center.post(SwipeTabViewController::kPageMove, std::string("2"));
    EXPECT_EQ(shell->tabBar()->previousItemIndex(), 3);
    EXPECT_EQ(UserDefaults::standard().stringForKey("REPORT"), "办公短信");
}

TEST_F(OlderShellTest, BadgesFollowTheCountsAndTheSetting)
{
    auto shell = showShell();
    auto& tab = *shell->tabBar();
    auto& center = NotificationCenter::defaultCenter();
    UserDefaults::standard().setString(InfoSetViewController::kRefreshUnread, "-1");
    center.post(SwipeTab::kRefreshUnreadNum);
    EXPECT_TRUE(tab.badgeImage(1)->isHidden());
    EXPECT_TRUE(tab.badgeImage(2)->isHidden());

    tab.badgeImage(1)->setHidden(false);
    tab.badgeImage(2)->setHidden(false);
    center.post(SwipeTab::kHideNotific, std::string("1"));
    EXPECT_TRUE(tab.badgeImage(1)->isHidden());
    EXPECT_FALSE(tab.badgeImage(2)->isHidden());
    center.post(SwipeTab::kHideNotific, std::string("2"));
    EXPECT_TRUE(tab.badgeImage(2)->isHidden());
}

TEST_F(OlderShellTest, NoticeAcceptLeadsToSignInAndRefuseEndsTheProgram)
{
    auto notice = std::make_shared<NoticeViewController>();
    UiDriver driver = show(notice);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(driver.tap("同意"));
    driver.finishAnimations();
    EXPECT_EQ(UserDefaults::standard().stringForKey("banquan"), "1");
    EXPECT_EQ(opened, std::vector<std::string>{"LoginPageViewController"});
    EXPECT_FALSE(Application::sharedApplication().exitStatus());

    notice->dismissViewController(false);
    ASSERT_TRUE(driver.tap("不同意"));
    EXPECT_EQ(Application::sharedApplication().exitStatus(), 0);
}

TEST_F(OlderShellTest, TheHomesNewsButtonPresentsTheNewsHomeWithoutABar)
{
    auto shell = showShell();
    auto home = std::make_shared<BaseViewController>();
    home->tapZXButton();
    ui().finishAnimations();
    auto nav = std::dynamic_pointer_cast<NavigationController>(shell->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(opened, std::vector<std::string>{"ZXMainViewController"});
}

TEST_F(OlderShellTest, TheReadMePagerHasFivePicturesByUserType)
{
    UserDefaults::standard().setString("type", "1");
    EXPECT_EQ(ReadMeViewController::pictureNames(),
        (std::vector<std::string>{"intro_1.jpg", "intro_2_1.jpg", "intro_3.jpg", "intro_4.jpg", "Default.png"}));
    UserDefaults::standard().setString("type", "2");
    EXPECT_EQ(ReadMeViewController::pictureNames()[1], "intro_2_2.jpg");
    // Every picture is in the bundle.
    for (const auto& name : ReadMeViewController::pictureNames())
        EXPECT_GT(Image::named(name)->size().width, 0) << name;
}

TEST_F(OlderShellTest, TheFifthReadMePageOpensOneShell)
{
    UserDefaults::standard().setString("type", "2");
    auto readme = std::make_shared<ReadMeViewController>();
    UiDriver driver = show(readme);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(readme->title(), "第1张");
    EXPECT_EQ(readme->pager()->frame(), Rect(0, 0, 320, 550));
    saveScreenshot("older-readme.png");
    UiMotion motion(driver);
    const auto turn = [&](double dx) {
        motion.fling(*readme->pager(), dx, 0);
        driver.advance(2);
        driver.finishAnimations();
    };
    for (int32_t page = 2; page <= 4; ++page) {
        turn(-200);
        EXPECT_EQ(readme->pager()->curPage(), page);
        EXPECT_EQ(UserDefaults::standard().stringForKey("readme"), "1");
        EXPECT_FALSE(readme->flag());
    }
    turn(-200);
    EXPECT_EQ(readme->pager()->curPage(), 5);
    ASSERT_TRUE(readme->flag());
    auto shell = std::dynamic_pointer_cast<MainTabViewController>(driver.modalStack().back());
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->tabBarItems().size(), 5u);

    // Round the cycle to the fifth page again: no second shell.
    shell->dismissViewController(false);
    driver.finishAnimations();
    ASSERT_EQ(driver.modalStack().size(), 1u);
    turn(-200);
    EXPECT_EQ(readme->pager()->curPage(), 1);
    turn(200);
    EXPECT_EQ(readme->pager()->curPage(), 5);
    EXPECT_EQ(driver.modalStack().size(), 1u);
}

TEST_F(OlderShellTest, TheChatSignInKeepsItsTokenInTheCredentialStore)
{
    testsupport::LoopbackHttpServer chat;
    ServerConfig::setEntry(ServerConfig::kIMOAuthBaseURL, chat.url());
    std::vector<std::string> names;
    std::string reply = R"({"access_token":"chat-7","refresh_token":"r","expires_in":"3600","scope":"code"})";
    chat.setFallback([&](const testsupport::RecordedRequest& request) {
        names.push_back(request.queryValue("username") + ":" + request.queryValue("password"));
        return testsupport::LoopbackReply::text(reply, "application/json");
    });
    auto shell = showShell();
    UserDefaults::standard().setString("login_name", "parent01");
    // No stored password: nothing is asked.
    shell->login();
    ASSERT_TRUE(testsupport::settleRequests());
    EXPECT_TRUE(names.empty());

    UserDefaults::standard().setBool("isSaveAccount", true);
    SNUser::setpwd("123456");
    shell->login();
    ASSERT_TRUE(MainLoopWait::until([&] { return !shell->isSigningIn(); }));
    EXPECT_EQ(names, std::vector<std::string>{"parent01:123456"});
    EXPECT_EQ(LoginerUtil::secretForKey("im_access_token"), std::optional<std::string>("chat-7"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_access_token"), "") << "never in the plain store";

    // A failed sign-in keeps the token there was.
    reply = "<html>busy</html>";
    shell->login();
    ASSERT_TRUE(MainLoopWait::until([&] { return !shell->isSigningIn(); }));
    EXPECT_EQ(LoginerUtil::secretForKey("im_access_token"), std::optional<std::string>("chat-7"));

    // A token that comes after its user signed out is not kept for the next user.
    reply = R"({"access_token":"chat-8","refresh_token":"r","expires_in":"3600","scope":"code"})";
    shell->login();
    SessionSignOut::closeSessions();
    ASSERT_TRUE(MainLoopWait::until([&] { return !shell->isSigningIn(); }));
    EXPECT_FALSE(LoginerUtil::secretForKey("im_access_token"));
    ServerConfig::reset();
}

TEST_F(OlderShellTest, ATappedChatBannerOpensTheChatOfItsMessage)
{
    ASSERT_TRUE(signInWithClassGroup("parent01", "31", "一年级1班"));
    struct Tap {
        const char* group;
        const char* id;
        const char* type;
        const char* name;
    };
    for (const Tap t : {Tap{"", "2001", "person", "王老师"}, Tap{"31", "31", "group", "一年级1班"}}) {
        SCOPED_TRACE(t.type);
        auto shell = showShell();
        UiDriver driver;
        const void* answered = nullptr;
        auto answer = NotificationCenter::defaultCenter().addObserver(
            MainTabViewController::kShowNotifition, [&](const Notification& note) {
                if (const auto* page = std::any_cast<ViewController*>(&note.object))
                    answered = *page;
            });
        ChatDetailInfo message;
        message.contact_id = "2001";
        message.contact_name = "王老师";
        message.group_id = t.group;
        NotificationCenter::defaultCenter().post(IMClient::kBannerTapped, message);
        driver.finishAnimations();
        auto& defaults = UserDefaults::standard();
        EXPECT_EQ(defaults.stringForKey("chat_id"), t.id);
        EXPECT_EQ(defaults.stringForKey("chat_type"), t.type);
        EXPECT_EQ(defaults.stringForKey("chat_name"), t.name);
        EXPECT_EQ(answered, static_cast<ViewController*>(shell.get()));
        auto stack = std::dynamic_pointer_cast<NavigationController>(shell->presentedViewController());
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->viewControllers().front()->className(), "ChatViewController");
        shell->dismissViewController(false);
        driver.finishAnimations();
    }
}

TEST_F(OlderShellTest, AsATextViewsDelegateTheShellRefusesLineBreaks)
{
    auto shell = showShell();
    platform::TextView field(platform::Rect(0, 0, 100, 30));
    EXPECT_TRUE(shell->shouldChangeTextInRange(field, {0, 0}, "你好"));
    EXPECT_TRUE(shell->shouldChangeTextInRange(field, {0, 2}, ""));
    EXPECT_FALSE(shell->shouldChangeTextInRange(field, {0, 0}, "\n"));
    EXPECT_FALSE(shell->shouldChangeTextInRange(field, {0, 0}, "一\n二"));
}
