// A launch as a user who signed in before, against the stand-in service: the
// background sign-in renews the session on the main screen, and a password
// changed on the service brings the sign-in screen back.
#include "StandInServiceStart.h"

#include "account/LoginPageViewController.h"
#include "clients/account/SignInChain.h"
#include "shell/BadgeTabBarController.h"
#include "shell/FeatureScreens.h"
#include "screenkit/ScreenRegistry.h"
#include "shell/QLNAppDelegate.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/SDBManager.h"
#include "core/ServerConfig.h"
#include "familyschool/WeiXiaoYuanVC.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/ServiceSecrets.h"
#include "server/StandInService.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace hs;

namespace {

class LaunchAgainstServiceTest : public testing::Test {
protected:
    std::unique_ptr<service::StandInService> service;
    std::string previousHome;

    void SetUp() override
    {
        previousHome = platform::AppPaths::home();
        // Closed before the home directory changes, so that no database from the old home stays
        // open into the test.
        SDBManager::defaultDBManager().close();
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        service = startStandInService(platform::AppPaths::home() + "/service-data");
        // When this fails, the test body is skipped but TearDown still runs, which is why it
        // checks service for null.
        ASSERT_TRUE(service);

        // What the last run left: a parent signed in with the service account.
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool(QLNAppDelegate::kEverLaunchedKey, true);
        defaults.setBool(QLNAppDelegate::kFirstLaunchKey, false);
        defaults.setBool(QLNAppDelegate::kIsLoginedKey, true);
        defaults.setString(QLNAppDelegate::kLoginNameNowKey, "parent01");
        // "0" selects the service account, "1" the internet account.
        defaults.setString("KEY_ISINTERNET", "0");
        LoginerUtil::setPasswordNow("123456");
        // A recognisable old value, so that a test can tell a renewed token from an untouched one.
        LoginerUtil::setSecret("accessToken", std::string("expired-token"));
    }

    void TearDown() override
    {
        // The app goes first and the main loop is drained while the service still runs, so pending
        // work ends before its server and home directory are taken away.
        platform::Application::sharedApplication().reset();
        platform::RunLoop::main().runUntilIdle();
        if (service)
            service->stop();
        ServerConfig::reset();
        SDBManager::defaultDBManager().close();
        platform::AppPaths::setHome(previousHome);
    }

    // Uses EXPECT throughout because ASSERT can't be used in a function that returns a value; the
    // chain is therefore checked again before it is used.
    std::shared_ptr<QLNAppDelegate> launchAndSignIn()
    {
        platform::Application::sharedApplication().reset();
        auto app = std::make_shared<QLNAppDelegate>();
        EXPECT_TRUE(platform::Application::sharedApplication().launch(app));
        // The main screen is expected right after launch, before the sign-in has finished.
        EXPECT_TRUE(std::dynamic_pointer_cast<BadgeTabBarController>(app->window()->rootViewController()));
        EXPECT_TRUE(app->signInChain());
        if (app->signInChain()) {
            EXPECT_TRUE(MainLoopWait::until([&] { return !app->signInChain()->running(); }));
        }
        return app;
    }
};

TEST_F(LaunchAgainstServiceTest, TheBackgroundSignInRenewsTheSessionOnTheMainScreen)
{
    auto app = launchAndSignIn();
    EXPECT_TRUE(std::dynamic_pointer_cast<BadgeTabBarController>(app->window()->rootViewController()));
    auto token = LoginerUtil::accessToken();
    // Fatal, because the lines below dereference the token.
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->empty());
    EXPECT_NE(*token, "expired-token");
    EXPECT_TRUE(LoginerUtil::secretForKey("accessToken_net"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("KEY_ISBINDING_SCHOOLPAPER"), "1");
}

TEST_F(LaunchAgainstServiceTest, APasswordChangedOnTheServiceBringsTheSignInScreenBack)
{
    // Changed before the launch, while the client still holds the old password. The store keeps a
    // hash made over the password's MD5, so the new value goes through both steps.
    service->context().store.update("UPDATE users SET password = ? WHERE login_name = ?",
        {service::ServiceSecrets::hashPassword(QLNEncrypt::QLNmd5("changed-elsewhere")),
            std::string("parent01")});
    auto app = launchAndSignIn();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->window()->rootViewController());
    // The root is now a navigation controller with the sign-in screen on top, in place of the tab
    // bar.
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginPageViewController>(nav->topViewController()));
}

// A screen that counts its appearance calls.
class AppearanceProbe : public platform::ViewController {
public:
    void viewWillAppear(bool animated) override
    {
        platform::ViewController::viewWillAppear(animated);
        ++willAppear;
    }
    void viewDidAppear(bool animated) override
    {
        platform::ViewController::viewDidAppear(animated);
        ++didAppear;
    }
    // Counts rather than flags, so that a repeated appearance call fails as well as a missing one.
    int willAppear = 0;
    int didAppear = 0;
};

// As a fresh install does: the guide presents the sign-in screen, the teacher
// signs in with the service account, the main screen comes; a screen pushed on
// the micro-campus tab then gets its whole appearance on the driven clock, in
// every run whatever order the chain's side branches end in.
TEST_F(LaunchAgainstServiceTest, AScreenPushedRightAfterAnInteractiveSignInAppears)
{
    // The sign-in screen hands over to the main screen by its registered name.
    FeatureScreens::registerAll(ScreenRegistry::shared());
    // Repeated because the side branches may finish in a different order each time.
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        platform::Application::sharedApplication().reset();
        auto guide = std::make_shared<platform::ViewController>();
        auto window = UiDriver::showInWindow(guide);
        UiDriver ui(window);
        auto login = std::make_shared<LoginPageViewController>();
        guide->presentViewController(std::make_shared<platform::NavigationController>(login), true);
        ui.advance(1);
        login->userName()->setText("teacher01");
        login->pwd()->setText("123456");
        // The box may already be selected, and a tap is meant just for the case where it isn't.
        if (!login->SchoolPaperButton()->isSelected()) {
            ASSERT_TRUE(ui.tap(*login->SchoolPaperButton()));
        }
        login->login();
        std::shared_ptr<BadgeTabBarController> tabs;
        ASSERT_TRUE(MainLoopWait::until([&] {
            // The sign-in screen may have no navigation controller during the hand-over; tabs then
            // stays null and the wait goes on.
            auto nav = login->navigationController();
            tabs = nav ? std::dynamic_pointer_cast<BadgeTabBarController>(nav->topViewController()) : nullptr;
            return tabs != nullptr;
        }, 20));
        // Lets the hand-over's transitions finish before another tab is selected.
        ui.advance(2);
        tabs->setSelectedViewController(tabs->viewControllers().at(1));
        ui.advance(1);
        auto hub = std::dynamic_pointer_cast<platform::NavigationController>(tabs->viewControllers().at(1));
        ASSERT_TRUE(hub);
        auto probe = std::make_shared<AppearanceProbe>();
        hub->pushViewController(probe, true);
        ui.advance(1);
        // Exactly one of each: 0 would mean the appearance was lost, 2 that it was delivered
        // twice.
        EXPECT_EQ(probe->willAppear, 1);
        EXPECT_EQ(probe->didAppear, 1);
        EXPECT_TRUE(probe->isVisible());
        // The main screen can come up while the sign-in is still working, so the run waits for its
        // end before the next one resets the application.
        ASSERT_TRUE(MainLoopWait::until([&] { return !login->signingIn(); }));
        ui.advance(2);
    }
}

// Every seeded account signs in through the real chain, with its service account
// and with its internet account (its phone number); the hub then builds the
// entries of its kind from the user type the service reported.
TEST_F(LaunchAgainstServiceTest, EverySeededAccountSignsInToTheHubOfItsKind)
{
    struct Account {
        const char* login;
        const char* phone;
        // Decides which entries the hub is expected to show.
        bool teacher;
    };
    const Account accounts[] = {{"teacher01", "13900000001", true}, {"parent01", "13900000011", false},
        {"parent02", "13900000012", false}, {"parent03", "13900000013", false}};
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& account : accounts) {
        for (bool internet : {false, true}) {
            SCOPED_TRACE(std::string(account.login) + (internet ? " (internet account)" : " (service account)"));
            // Removed each round, so that the type read below comes from this sign-in and not from
            // the account before.
            defaults.removeObjectForKey("user_type_qln");
            defaults.setString("KEY_ISINTERNET", internet ? "1" : "0");
            defaults.setString(QLNAppDelegate::kLoginNameNowKey, internet ? account.phone : account.login);
            LoginerUtil::setPasswordNow("123456");
            int signInScreens = 0;
            SignInChain::Policy policy;
            // The callback holds a reference to a local counter, so the chain has to finish within
            // this round.
            policy.showSignIn = [&] { ++signInScreens; };
            auto chain = SignInChain::startAutomatic(std::move(policy));
            ASSERT_TRUE(MainLoopWait::until([&] { return !chain->running(); }));
            // Zero calls mean the chain never fell back to asking the user to sign in.
            EXPECT_EQ(signInScreens, 0);
            EXPECT_EQ(defaults.stringForKey("KEY_ISBINDING_SCHOOLPAPER"), "1");
            // The entries are built from the stored user type alone, without showing the hub's
            // screen.
            std::vector<std::string> names;
            for (const auto& item :
                WeiXiaoYuanVC::entriesFor(platform::describe(defaults.objectForKey("user_type_qln"))))
                names.push_back(item.record.name);
            auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
            for (const char* shared : {"通知公告", "家庭作业", "考试成绩", "学生评语", "收藏夹"})
                EXPECT_TRUE(has(shared)) << shared;
            // Contacting teachers is offered to parents; the two entries below are offered to
            // teachers. Checking both directions catches a hub that shows everything to everyone.
            EXPECT_EQ(has("联系教师"), !account.teacher);
            EXPECT_EQ(has("家长回音"), account.teacher);
            EXPECT_EQ(has("办公短信"), account.teacher);
        }
    }
}

} // namespace
