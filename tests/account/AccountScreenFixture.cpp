/*
 * Registers canned replies on fake servers and writes a signed-in user to the user defaults, so
 * that a screen under test can run a whole sign-in chain against them. SetUp does both; a test may
 * then replace a reply or call signedInAs again before push shows its screen. settle and
 * waitForSwitch let requests and main-loop work run out, and stored and saved then read what the
 * chain left in the defaults and the database. The database manager is shared by the process, so
 * it is closed before and after each test.
 */
#include "AccountScreenFixture.h"

#include "clients/account/SessionSignOut.h"
#include "core/SDBManager.h"
#include "core/SUserDB.h"
#include "shell/BadgeTabBarController.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <future>

using namespace hs;
using platform::Json;

Json accountUserReply(const std::string& name)
{
    // The token carries the name, as in "svc-token-teacher02", so a stored token shows whose reply
    // it came from. The id 2001 matches the remote_id in accountCommunityUser; keep the two in
    // step.
    return Json{{"result", 1}, {"desc", ""}, {"access_token", "svc-token-" + name}, {"expires_in", 3600},
        {"id", 2001}, {"name", name}, {"tel", "13800000001"}, {"grade", "3"}, {"type", "1"},
        {"clazzname", "一年级一班"}};
}

Json accountCommunityUser()
{
    const Json school = {{"name", "阳光实验小学"}, {"id", "1"}, {"type", 1}, {"province_add", "浙江"},
        {"remote_id", "1"}, {"city_name", "杭州"}};
    const Json clazz = {{"id", "101"}, {"css_style", ""}, {"type", 1}, {"available_space", 1024},
        {"province_add", "浙江"}, {"grade_name", "一年级"}, {"template_id", 1}, {"qln_flag", 1},
        {"display_order", 0}, {"create_at", "2026-09-01 08:00:00"}, {"name", "一(1)班"}, {"remote_id", 101},
        {"school", school}};
    return {{"type", 1}, {"id", "3001"}, {"profile_url", "http://img/3001.png"}, {"sex", "女"},
        {"clazz", Json::array({clazz})}, {"province_add", "浙江"}, {"login_name", "teacher01"},
        {"name", "王老师"}, {"remote_id", "2001"}, {"nickname", "王老师"}, {"tel", "13800000001"},
        {"dn", "13800000001"}};
}

void AccountScreenTest::SetUp()
{
    SDBManager::defaultDBManager().close();
    chat.setToken("chat-token");
    // Both answer as teacher02 while signedInAs stores teacher01, so a change of account can be
    // seen.
    terminal.on("login2", accountUserReply("teacher02"));
    terminal.on("getuserinfo", accountUserReply("teacher02"));
    terminal.on("getnoticenum", Json{{"result", 1}, {"desc", ""}});
    terminal.on("uploadversion", Json{{"result", "0"}});
    userCenter.on("updateQlnPass", Json{{"ret", 1}, {"msg", ""}});
    // u-9 is also the user in qryUserInfo, login and the defaults, so these replies agree on one
    // internet user.
    userCenter.on("qryUcenterBindUserInfo",
        Json{{"ret", 1}, {"msg", ""}, {"token", "h-token"}, {"data", Json::array({{{"user_id", "u-9"}}})}});
    userCenter.on("qryUserInfo", Json{{"ret", 1}, {"msg", ""}, {"data", {{"userId", "u-9"}, {"picture", ""}}}});
    userCenter.on("getBindUserInfo",
        Json{{"ret", 1}, {"msg", ""}, {"passwd", "bound-pw"},
            {"data", Json::array({{{"isbind", 1}, {"open_id", "open-1"}, {"user_type", 1}}})}});
    userCenter.on("login",
        Json{{"ret", 1}, {"msg", ""}, {"data", {{"token", "net-token"}, {"userId", "u-9"}, {"userType", 3}}}});
    userCenter.on("queryQlnUserInfo", Json{{"ret", 1}, {"msg", ""}, {"userId", "bound01"}, {"passwd", "bound-pw"}});
    userCenter.on("isMojinEnd", Json{{"ret", 0}});
    community.on("oauth/token", Json{{"access_token", "community-token"}, {"expires_in", "3600"}});
    community.on("api/account.getLoggedInUser", accountCommunityUser());
    community.on("api/userinfo.getuseridbyremoteid", Json{{"result", 1}, {"info", Json::array()}});
    community.on("api/userinfo.getuseridsbyremoteids", Json{{"result", 1}, {"info", Json::array()}});
    signedInAs(false);
}

void AccountScreenTest::TearDown()
{
    SDBManager::defaultDBManager().close();
}

void AccountScreenTest::signedInAs(bool internet)
{
    auto& defaults = platform::UserDefaults::standard();
    // Only this key and KEY_loginName_NOW depend on the argument; the others are rewritten too, so
    // a second call leaves no mix of two sessions.
    defaults.setString("KEY_ISINTERNET", internet ? "1" : "0");
    defaults.setString("login_name", "teacher01");
    defaults.setString("userId_qln", "teacher01");
    defaults.setString("KEY_loginName_NOW", internet ? "13900000001" : "teacher01");
    defaults.setString("tel", "13900000001");
    defaults.setString("user_id", "u-9");
    defaults.setString("userId_xq", "u-9");
    defaults.setString("userType", "1");
    defaults.setString("userType_xq", "1");
    defaults.setString("qln_type", "1");
}

UiDriver AccountScreenTest::push(const platform::ViewController::Ptr& screen)
{
    // An empty root goes below, so the screen is not the bottom of the stack.
    UiDriver ui = show(std::make_shared<platform::ViewController>());
    navigation->pushViewController(screen, false);
    ui.finishAnimations();
    ui.layout();
    return ui;
}

void AccountScreenTest::settle()
{
    EXPECT_TRUE(testsupport::settleRequests()) << "requests still ran";
    ui().runPending();
}

void AccountScreenTest::waitForSwitch()
{
    // Fails with a dump if the main screen does not become the root in time; a chain that changes
    // nothing needs settle instead.
    EXPECT_TRUE(MainLoopWait::until([&] { return mainScreenIsRoot(); })) << ui().dump();
    ui().runPending();
}

void AccountScreenTest::answerAfterTheUserLeft(
    const std::string& command, const Json& reply, const std::function<void()>& start)
{
    auto letReplyGo = std::make_shared<std::promise<void>>();
    userCenter.on(command, [gate = letReplyGo->get_future().share(), reply](const testsupport::ServiceCommand&) {
        // The timeout frees the server even if the reply is never let go.
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return testsupport::LoopbackReply::json(reply);
    });
    // Counted before start, as earlier requests of this command may be recorded: with 2 seen, only
    // a third ends the wait.
    const size_t before = userCenter.commands(command).size();
    start();
    EXPECT_TRUE(MainLoopWait::until([&] { return userCenter.commands(command).size() > before; }))
        << command << " never came";
    // The user must change while the reply is held back; released earlier, it could be handled in
    // the old session.
    SessionSignOut::closeSessions();
    platform::UserDefaults::standard().setString("login_name", "teacher03");
    letReplyGo->set_value();
    settle();
    ui().finishAnimations();
}

bool AccountScreenTest::mainScreenIsRoot() const
{
    auto key = platform::Application::sharedApplication().keyWindow();
    return key && std::dynamic_pointer_cast<BadgeTabBarController>(key->rootViewController()) != nullptr;
}

std::string AccountScreenTest::stored(const std::string& key)
{
    return platform::describe(platform::UserDefaults::standard().objectForKey(key));
}

std::vector<SUser> AccountScreenTest::saved()
{
    SUserDB db;
    db.createDataBase();
    return db.findWithUid("", 10000);
}
