// A launch as a user who signed in before, against the stand-in service: the
// background sign-in renews the session on the main screen, and a password
// changed on the service brings the sign-in screen back.
#include "account/LoginPageViewController.h"
#include "clients/account/SignInChain.h"
#include "shell/BadgeTabBarController.h"
#include "shell/QLNAppDelegate.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/SDBManager.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/ServiceSecrets.h"
#include "server/StandInService.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <memory>

using namespace hs;

namespace {

class LaunchAgainstServiceTest : public testing::Test {
protected:
    std::unique_ptr<service::StandInService> service;
    std::string previousHome;

    void SetUp() override
    {
        previousHome = platform::AppPaths::home();
        SDBManager::defaultDBManager().close();
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        service = std::make_unique<service::StandInService>();
        service::ServiceOptions options;
        options.dataFolder = platform::AppPaths::home() + "/service-data";
        options.quiet = true;
        std::string error;
        ASSERT_TRUE(service->start(options, error)) << error;
        for (const auto& [name, value] : service->entries())
            ServerConfig::setEntry(ServerConfig::indexOf(name), value);

        // What the last run left: a parent signed in with the service account.
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool(QLNAppDelegate::kEverLaunchedKey, true);
        defaults.setBool(QLNAppDelegate::kFirstLaunchKey, false);
        defaults.setBool(QLNAppDelegate::kIsLoginedKey, true);
        defaults.setString(QLNAppDelegate::kLoginNameNowKey, "parent01");
        defaults.setString("KEY_ISINTERNET", "0");
        LoginerUtil::setPasswordNow("123456");
        LoginerUtil::setSecret("accessToken", std::string("expired-token"));
    }

    void TearDown() override
    {
        platform::Application::sharedApplication().reset();
        platform::RunLoop::main().runUntilIdle();
        service->stop();
        ServerConfig::reset();
        SDBManager::defaultDBManager().close();
        platform::AppPaths::setHome(previousHome);
    }

    std::shared_ptr<QLNAppDelegate> launchAndSignIn()
    {
        platform::Application::sharedApplication().reset();
        auto app = std::make_shared<QLNAppDelegate>();
        EXPECT_TRUE(platform::Application::sharedApplication().launch(app));
        EXPECT_TRUE(std::dynamic_pointer_cast<BadgeTabBarController>(app->window()->rootViewController()));
        EXPECT_TRUE(app->signInChain());
        if (app->signInChain()) {
            EXPECT_TRUE(MainLoopWait::until([&] { return !app->signInChain()->running(); }, 20));
        }
        return app;
    }
};

TEST_F(LaunchAgainstServiceTest, TheBackgroundSignInRenewsTheSessionOnTheMainScreen)
{
    auto app = launchAndSignIn();
    EXPECT_TRUE(std::dynamic_pointer_cast<BadgeTabBarController>(app->window()->rootViewController()));
    auto token = LoginerUtil::accessToken();
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->empty());
    EXPECT_NE(*token, "expired-token");
    EXPECT_TRUE(LoginerUtil::secretForKey("accessToken_net"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("KEY_ISBINDING_SCHOOLPAPER"), "1");
}

TEST_F(LaunchAgainstServiceTest, APasswordChangedOnTheServiceBringsTheSignInScreenBack)
{
    service->context().store.update("UPDATE users SET password = ? WHERE login_name = ?",
        {service::ServiceSecrets::hashPassword(QLNEncrypt::QLNmd5("changed-elsewhere")),
            std::string("parent01")});
    auto app = launchAndSignIn();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(app->window()->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginPageViewController>(nav->topViewController()));
}

} // namespace
