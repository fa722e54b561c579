// What the credential store holds after each way a user leaves the phone's
// session, against the stand-in service: a user signed in through the whole
// chain (and handed passwords on as account management does) leaves none of
// their passwords and tokens behind, read from the store itself.
#include "StandInServiceStart.h"

#include "account/AccountSwitch.h"
#include "clients/account/SessionSignOut.h"
#include "clients/account/SignInChain.h"
#include "clients/chat/IMClient.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/PhoneToken.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/CredentialStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/ServiceContext.h"
#include "server/StandInService.h"
#include "settings/MineHomeVC.h"
#include "shell/BadgeTabBarController.h"
#include "shell/MainTabViewController.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace hs;

namespace {

using StoreContents = std::map<std::string, std::string>;

StoreContents credentialStore()
{
    auto& store = platform::CredentialStore::standard();
    StoreContents contents;
    for (const auto& key : store.keys())
        contents[key] = store.valueForKey(key).value_or("");
    return contents;
}

// What the store holds of users: all of it but the phone's own token, which
// signs nobody in and outlives every user (PhoneToken).
// What the store holds of users: not the phone's own token, nor the chat
// device's place (digests, which sign nobody in, kept for the same user's next
// sign-in on the phone).
StoreContents usersSecrets()
{
    StoreContents contents = credentialStore();
    contents.erase(PhoneToken::kKey);
    contents.erase(IMClient::kDevicePlaceKey);
    return contents;
}

std::string describeStore(const StoreContents& contents)
{
    std::string text;
    for (const auto& [key, value] : contents)
        text += key + " ";
    return text.empty() ? "(empty)" : text;
}

class SignOutSecretsTest : public ScreenTest {
protected:
    std::unique_ptr<service::StandInService> service;

    void SetUp() override
    {
        service = startStandInService(platform::AppPaths::home() + "/service-data");
        ASSERT_TRUE(service);
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::settleRequests());
        if (service)
            service->stop();
    }

    // A user signed in as the launch signs in a stored account, with what the
    // account screens hand on kept as they keep it; what the store then holds.
    StoreContents signIn(const std::string& login, int* signInShown = nullptr)
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("KEY_loginName_NOW", login);
        defaults.setString("KEY_ISINTERNET", "0");
        LoginerUtil::setPasswordNow("123456");
        SignInChain::Policy policy;
        if (signInShown)
            policy.showSignIn = [signInShown] { ++*signInShown; };
        auto chain = SignInChain::startAutomatic(policy);
        EXPECT_TRUE(MainLoopWait::until([&] { return !chain->running(); }));
        EXPECT_EQ(defaults.stringForKey("login_name"), login);
        // A switch's password for the next sign-in and a bound account's profile password.
        LoginerUtil::setSecret("next_passwd", "handed-on-by-" + login);
        LoginerUtil::setSecret("KEY_ISBINDPSWD", "profile-of-" + login);
        defaults.setString("currentUserId", "user-centre-id-of-" + login);
        return credentialStore();
    }
};

TEST_F(SignOutSecretsTest, EverySignOutLeavesNoSecretOfTheUserInTheCredentialStore)
{
    struct Path {
        const char* name;
        std::function<void()> signOut;
    };
    const Path paths[] = {
        {"the older shell's sign-out",
            [this] {
                auto host = std::make_shared<platform::ViewController>();
                show(host);
                auto shell = std::make_shared<MainTabViewController>();
                host->presentViewController(shell, false);
                platform::NotificationCenter::defaultCenter().post(MainTabViewController::kShowViewNotification,
                    std::string("1"));
                ui().finishAnimations();
            }},
        {"the me tab's sign-out (also the chat's refusal)",
            [this] {
                auto me = std::make_shared<MineHomeVC>();
                show(me);
                platform::NotificationCenter::defaultCenter().post(IMClient::kReLogin);
                ui().finishAnimations();
            }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        const StoreContents before = signIn("parent01");
        // The chain's own secrets are there to be forgotten, among them the ones
        // an older sign-out left.
        for (const char* key : {"accessToken", "login_password", "loginPass_md5", "accessToken_net"})
            EXPECT_TRUE(before.count(key)) << key << " was not written: " << describeStore(before);
        Global::shareInstance().is_check_autoLogin = false;
        path.signOut();
        const StoreContents after = usersSecrets();
        EXPECT_TRUE(after.empty()) << "left: " << describeStore(after);
        EXPECT_EQ(credentialStore()[PhoneToken::kKey], before.at(PhoneToken::kKey))
            << "the phone stays known";
        EXPECT_FALSE(platform::UserDefaults::standard().hasKey("currentUserId"));
        EXPECT_TRUE(Global::shareInstance().is_check_autoLogin);
        EXPECT_TRUE(testsupport::settleRequests());
        platform::Application::sharedApplication().reset();
    }
}

TEST_F(SignOutSecretsTest, ASwitchLeavesOnlyWhatTheNextUsersOwnSignInWrites)
{
    // What a sign-in of the next user alone leaves in the store.
    signIn("parent02");
    std::set<std::string> ownKeys;
    for (const auto& [key, value] : credentialStore())
        ownKeys.insert(key);
    ownKeys.erase("next_passwd");
    ownKeys.erase("KEY_ISBINDPSWD");
    SessionSignOut::closeSessions();
    ASSERT_TRUE(usersSecrets().empty());

    const StoreContents first = signIn("parent01");
    show(std::make_shared<platform::ViewController>());
    AccountSwitch::signInAs("parent02", "123456");
    ASSERT_TRUE(MainLoopWait::until([] {
        auto key = platform::Application::sharedApplication().keyWindow();
        return key && std::dynamic_pointer_cast<BadgeTabBarController>(key->rootViewController());
    }));
    ASSERT_TRUE(testsupport::settleRequests());
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("login_name"), "parent02");
    const StoreContents after = usersSecrets();
    for (const auto& [key, value] : after) {
        EXPECT_TRUE(ownKeys.count(key)) << key << " is left of the first user";
        if (key.find("oken") != std::string::npos && first.count(key)) {
            EXPECT_NE(value, first.at(key)) << "the first user's " << key << " is kept";
        }
    }
    EXPECT_NE(platform::UserDefaults::standard().stringForKey("currentUserId"), "user-centre-id-of-parent01");
}

// The phone's token is kept in the home: after a restart (the store read again
// from its files) and a sign-out, the launch's sign-in names it, and so signs
// in past a stranger's wrong passwords for the account from the phone's own
// address, which hold back any sign-in without it.
TEST_F(SignOutSecretsTest, ThePhonesTokenOutlivesARestartAndSignsInPastAStrangersGuesses)
{
    const StoreContents first = signIn("parent01");
    ASSERT_TRUE(first.count(PhoneToken::kKey)) << describeStore(first);
    const std::string phone = first.at(PhoneToken::kKey);
    SessionSignOut::closeSessions();
    platform::CredentialStore::standard().reload();
    ASSERT_EQ(credentialStore()[PhoneToken::kKey], phone) << "kept in the home's files";

    // A stranger behind the phone's address sends wrong passwords for the account.
    auto& context = service->context();
    const auto stranger = [&] {
        return service::passwordAttempt(
            context, "parent01", "127.0.0.1", [] { return std::optional<std::string>("user:3001"); },
            [] { return false; }, "用户名或密码错误");
    };
    std::optional<std::string> last;
    for (int i = 0; i < 8; ++i)
        last = stranger();
    ASSERT_TRUE(last && last->find("秒后再试") != std::string::npos)
        << "the stranger is held: " << last.value_or("");
    ASSERT_FALSE(LoginerUtil::secretForKey("accessToken").has_value());

    int signInShown = 0;
    signIn("parent01", &signInShown);
    EXPECT_TRUE(LoginerUtil::secretForKey("accessToken").has_value()) << "signed in by the phone's token";
    EXPECT_EQ(signInShown, 0)
        << "no step of the chain (the user centre's copy of the password among them) was held";
    EXPECT_FALSE(LoginerUtil::sqToken().value_or("").empty()) << "and to the community, by the same password";
    EXPECT_EQ(credentialStore()[PhoneToken::kKey], phone) << "the same phone";

    // Without the token the same sign-in is held back there.
    SessionSignOut::closeSessions();
    LoginerUtil::setSecret(PhoneToken::kKey, std::nullopt);
    last = stranger();
    signIn("parent01");
    EXPECT_FALSE(LoginerUtil::secretForKey("accessToken").has_value()) << "a phone without its token waits";
}

} // namespace
