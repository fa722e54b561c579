// Account management as a person uses it from the me tab, against the fake user
// centre: the bound accounts as the binding query lists them, a reload that
// fails, the action sheet of a row, the switch through the whole sign-in chain
// to a new main screen, the row that binds one more account, and the profile
// of a bound account.
#include "AccountScreenFixture.h"

#include "account/LoginPageViewController.h"
#include "account/MyAccountManageTableViewCell.h"
#include "account/MyAccountManageViewController.h"
#include "account/MyBindingViewController.h"
#include "account/MyUnBindingViewController.h"
#include "core/LoginerUtil.h"
#include "settings/personalViewController.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <future>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Builds one row of the binding reply. isbind and type come in as Json so that a case can send a
// number or a string, such as 1 or "3". The open id is derived from the account: "teacher02" gives
// "open-teacher02", which the switch and unbinding tests look for. user_id is "u-9" in every row,
// and the modify test expects it back as userId.
Json boundAccount(const std::string& id, const std::string& alias, const Json& isbind, const Json& type)
{
    return {{"qln_user_id", id}, {"qln_nick_name", alias}, {"isbind", isbind}, {"user_type", type},
        {"open_id", "open-" + id}, {"user_id", "u-9"}, {"userImg", ""}};
}

// The first row is the account in use, the second the one the tests switch to, modify or unbind.
// Rows are tapped by alias, so the two aliases must differ. The types are a number in one row and
// a string in the other, so both forms are read.
Json twoAccounts()
{
    return {{"ret", 1}, {"msg", ""},
        {"data", Json::array({boundAccount("teacher01", "王老师", 1, 1), boundAccount("teacher02", "二号", 0, "3")})}};
}

class AccountManageTest : public AccountScreenTest {
protected:
    // The default reply goes on after the base set-up. A test that needs another list registers
    // its own for the same command before it calls open(), because opening the screen sends the
    // query.
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        userCenter.on("qryUcenterBindUserInfo", twoAccounts());
    }

    // Makes a new screen on each call and puts it in the shared field, so row() and the checks
    // that follow speak of the screen opened last. The layout comes after settle(), when the reply
    // has decided which rows there are to tap.
    UiDriver open()
    {
        screen = std::make_shared<MyAccountManageViewController>();
        UiDriver ui = push(screen);
        settle();
        ui.layout();
        return ui;
    }

    // Asks the screen for the cell directly instead of searching the window, so a row need not be
    // visible. The result is null when the cell is of another class, so check it before use where
    // the row may be missing.
    std::shared_ptr<MyAccountManageTableViewCell> row(int index) const
    {
        return std::dynamic_pointer_cast<MyAccountManageTableViewCell>(
            screen->cellForRowAtIndexPath(*screen->tableView(), platform::IndexPath{0, index}));
    }

    // Taps the account's row and chooses in the sheet.
    void choose(UiDriver& ui, const std::string& alias, const std::string& action)
    {
        // An ASSERT in a helper ends only the helper: after a missed tap the sheet is not
        // answered, but the calling test goes on to its own checks.
        ASSERT_TRUE(ui.tap(alias)) << ui.dump();
        ASSERT_TRUE(ui.answerActionSheet(action)) << ui.dump();
    }

    std::shared_ptr<MyAccountManageViewController> screen;
};

TEST_F(AccountManageTest, TheBoundAccountsAreTheListOfTheReply)
{
    // An absent, a null and an empty list must look alike: no rows and the header for no accounts.
    // The null case also sends ret as the string "1", which has to count as success just as the
    // number does.
    const struct {
        const char* name;
        Json reply;
        size_t rows;
        const char* header;
    } cases[] = {
        {"two accounts", twoAccounts(), 2, "已绑定的青澜账号"},
        {"no data", Json{{"ret", 1}}, 0, "暂无绑定的账号"},
        {"null data", Json{{"ret", "1"}, {"data", nullptr}}, 0, "暂无绑定的账号"},
        {"empty list", Json{{"ret", 1}, {"data", Json::array()}}, 0, "暂无绑定的账号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        userCenter.on("qryUcenterBindUserInfo", c.reply);
        UiDriver ui = open();
        EXPECT_EQ(screen->arrCount().size(), c.rows);
        EXPECT_TRUE(ui.showing(c.header));
        // The row that binds one more account is always there.
        EXPECT_TRUE(ui.showing("绑定其他青澜账号"));
        // The screen also asks whether the activity ended; that request may land last.
        const auto asked = userCenter.commands("qryUcenterBindUserInfo");
        ASSERT_FALSE(asked.empty());
        // The fake keeps the queries of earlier rounds, since nothing clears it in this loop, so
        // the last one belongs to the screen just opened.
        const auto& sent = asked.back();
        EXPECT_EQ(sent.field("qlnUserId"), "teacher01");
        EXPECT_EQ(sent.field("flag"), "1"); // a service sign-in
    }
}

TEST_F(AccountManageTest, ARowShowsAliasRoleAndTheCurrentAccountsMark)
{
    // The third row has an alias but no account id, and the table below expects the text "null" as
    // its name, not the alias.
    Json reply = twoAccounts();
    Json missingId = boundAccount("x", "无账号", 0, 2);
    missingId.erase("qln_user_id");
    reply["data"].push_back(missingId);
    userCenter.on("qryUcenterBindUserInfo", reply);
    open();
    // Type 1 reads as teacher, while "3" and 2 both read as parent. The check mark belongs to row
    // 0, which is the signed-in account and the only one with isbind 1.
    const struct {
        int row;
        const char* name;
        const char* role;
        const char* mark;
    } rows[] = {{0, "王老师", "教师", "check"}, {1, "二号", "家长", "unCheck"}, {2, "null", "家长", "unCheck"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto cell = row(r.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nickName->text(), r.name);
        EXPECT_EQ(cell->role->text(), r.role);
        ASSERT_TRUE(cell->checkImg->image());
        EXPECT_EQ(cell->checkImg->image()->name(), r.mark);
    }
}

TEST_F(AccountManageTest, AFailedReloadKeepsTheRowsItShows)
{
    UiDriver ui = open();
    ASSERT_EQ(screen->arrCount().size(), 2u);
    for (const auto& [reply, message] :
        {std::pair{Json{{"ret", 0}, {"msg", "no"}}, "\u00a0数据查询失败"},
            std::pair{Json(), "通讯失败，请检查网络是否正常！"}}) {
        // A null Json stands for no reply at all: the connection is closed, which brings the
        // network message instead of the one for a refused query.
        if (reply.is_null())
            userCenter.on("qryUcenterBindUserInfo", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
        else
            userCenter.on("qryUcenterBindUserInfo", reply);
        // Reloads the screen that is already open. A new one would have no earlier rows to keep.
        screen->qryUcenterBindLoadData();
        settle();
        EXPECT_TRUE(ui.showsOverlayText(message)) << message;
        // The table and the list agree: every row it asks for is there.
        ASSERT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 0), 2);
        EXPECT_EQ(row(1)->nickName->text(), "二号");
        // Moves time past the life of the toast, so that the message of this round is gone before
        // the next one looks for its own.
        ui.advance(MyAccountManageViewController::kToastSeconds + 1);
    }
}

TEST_F(AccountManageTest, SwitchingToTheAccountInUseSendsNothing)
{
    UiDriver ui = open();
    choose(ui, "王老师", "切换账号");
    // The message is expected without a settle() in between: the choice is turned down on the
    // spot, with no request to wait for.
    EXPECT_TRUE(ui.showsOverlayText("已经是当前账号登录"));
    EXPECT_TRUE(userCenter.commands("updateUserBind").empty());
}

TEST_F(AccountManageTest, ASwitchSignsInThroughTheWholeChainAndANewMainScreenTakesTheWindow)
{
    // The data of a successful switch is the password of the chosen account. The sign-in that
    // follows uses it, and the checks below trace it to the login password and away from the user
    // defaults.
    userCenter.on("updateUserBind", Json{{"ret", 1}, {"msg", "切换成功"}, {"data", "pw-of-2"}});
    UiDriver ui = open();
    choose(ui, "二号", "切换账号");
    waitForSwitch();
    const auto switched = userCenter.commands("updateUserBind");
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].field("qlnUserId"), "teacher02");
    EXPECT_EQ(switched[0].field("openId"), "open-teacher02");
    // The chain signs in to the chosen service account with the password the switch gave.
    const auto logins = terminal.commands("login2");
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins[0].field("username"), "teacher02");
    EXPECT_EQ(LoginerUtil::loginPassword().value_or(""), "pw-of-2");
    EXPECT_FALSE(LoginerUtil::secretForKey("next_passwd")) << "gone with the last user's secrets";
    EXPECT_EQ(stored("next_passwd"), "<null>") << "a password stays out of the user defaults";
    EXPECT_TRUE(mainScreenIsRoot());
    EXPECT_TRUE(testsupport::settleRequests());
}

TEST_F(AccountManageTest, WhenTheNewNameIsStoredTheLastUsersScreensAreOutOfTheWindow)
{
    userCenter.on("updateUserBind", Json{{"ret", 1}, {"msg", "切换成功"}, {"data", "pw-of-2"}});
    // The chain's first request after it stored the new name waits, holding
    // the switch in its window between the stored name and the new main screen.
    auto letGo = std::make_shared<std::promise<void>>();
    // The handler holds a shared_future because it has to be copyable, which a plain future is
    // not. The wait is bounded, so the answer goes out after kTimeout even if the test ends before
    // it opens the gate.
    userCenter.on("updateQlnPass", [gate = letGo->get_future().share()](const ServiceCommand&) {
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return LoopbackReply::json(Json{{"ret", 1}, {"msg", ""}});
    });
    UiDriver ui = open();
    choose(ui, "二号", "切换账号");
    ASSERT_TRUE(MainLoopWait::until([&] { return !userCenter.commands("updateQlnPass").empty(); }));
    // The request has reached the fake, but work may still be queued on the main loop. Running it
    // first means the checks see the window as it stays while the answer is held.
    ui.runPending();
    EXPECT_EQ(stored("login_name"), "teacher02");
    // The fixture's pointer keeps the old screen alive, so its view can still be asked for its
    // window after it has been taken out.
    EXPECT_EQ(screen->view()->window(), nullptr) << "the last user's screen is still in the window";
    auto root = std::dynamic_pointer_cast<platform::NavigationController>(
        platform::Application::sharedApplication().keyWindow()->rootViewController());
    ASSERT_TRUE(root);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginPageViewController>(root->viewControllers().front()));
    EXPECT_TRUE(UiDriver().showsOverlayText("正在登录..."));
    saveScreenshot("account-switch-window.png");

    // Opens the gate. Only now can the chain get past the held step and reach the new main screen.
    letGo->set_value();
    waitForSwitch();
    EXPECT_TRUE(testsupport::settleRequests());
}

TEST_F(AccountManageTest, ARefusedOrFailedSwitchSaysSoAndStays)
{
    // The refusal sends ret as the string "0", the failure closes the connection. In neither case
    // may login2 go out, and the very same screen object has to stay on top.
    for (const auto& [reply, message] :
        {std::pair{Json{{"ret", "0"}, {"msg", "no"}}, "切换账号失败"},
            std::pair{Json(), "通讯失败，请检查网络是否正常！"}}) {
        SCOPED_TRACE(message);
        if (reply.is_null())
            userCenter.on("updateUserBind", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
        else
            userCenter.on("updateUserBind", reply);
        UiDriver ui = open();
        choose(ui, "二号", "切换账号");
        settle();
        EXPECT_TRUE(ui.showsOverlayText(message));
        EXPECT_TRUE(terminal.commands("login2").empty());
        EXPECT_EQ(ui.topScreen(), screen);
    }
}

TEST_F(AccountManageTest, ASwitchOrModifyAnsweredAfterItsUserLeftDoesNothingForTheNextUser)
{
    const struct {
        const char* action;
        const char* command; // the step the user leaves during
        Json reply;
    } cases[] = {
        {"切换账号", "updateUserBind",
            Json{{"ret", 1}, {"msg", "切换成功"}, {"data", "pw-of-2"}}},
        {"修改信息", "getBindUserInfo",
            Json{{"ret", 1}, {"msg", ""}, {"passwd", "bound-pw"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        signedInAs(true);
        // The checks below want no login2 at all in the record, so what earlier rounds and the
        // sign-in left there is dropped before the screen opens.
        userCenter.clear();
        terminal.clear();
        UiDriver ui = open();
        // The choice is handed over as a callable instead of being made here, so that the helper
        // can put the user's leaving between the request and its answer.
        answerAfterTheUserLeft(c.command, c.reply, [&] { choose(ui, "二号", c.action); });
        EXPECT_TRUE(terminal.commands("login2").empty()) << "no sign-in as the last user's account";
        EXPECT_FALSE(LoginerUtil::secretForKey("next_passwd"));
        EXPECT_FALSE(LoginerUtil::secretForKey("KEY_ISBINDPSWD"));
        EXPECT_FALSE(ui.topScreenAs<personalViewController>()) << "no profile of the last user's account";
        // teacher03 is neither of the two bound accounts. A late switch that still stored its name
        // would show here as teacher02.
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("login_name"), "teacher03");
        navigation->popToRootViewController(false);
    }
}

TEST_F(AccountManageTest, TheSheetsOtherChoicesOpenTheirScreens)
{
    UiDriver ui = open();
    choose(ui, "二号", "解绑账号");
    ui.finishAnimations();
    EXPECT_TRUE(ui.topScreenAs<MyUnBindingViewController>());
    // The tapped row is handed on through the user defaults.
    EXPECT_EQ(stored("modifyQln"), "teacher02");
    EXPECT_EQ(stored("strOpenid"), "open-teacher02");
    EXPECT_EQ(stored("strqln_nick_name"), "二号");
    EXPECT_EQ(stored("modifyQlnUser_type"), "3");
    // Goes back to the account screen without animation, then settles and lays out again so that
    // the binding row can be tapped.
    navigation->popViewController(false);
    settle();
    ui.layout();
    ASSERT_TRUE(ui.tap("绑定其他青澜账号"));
    ui.finishAnimations();
    auto binding = ui.topScreenAs<MyBindingViewController>();
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->flag(), 1);
}

TEST_F(AccountManageTest, ModifyingOpensTheProfileOfTheBoundAccount)
{
    // The bound account's type is translated for the community sign-in: a parent's "2" is sent as
    // "3", a teacher's "1" stays "1". With a service sign-in no such grant is expected.
    const struct {
        const char* name;
        bool internet;
        Json type;
        const char* communityType; // "" when no community sign-in
    } cases[] = {
        {"service sign-in", false, "3", ""},
        {"internet sign-in, a parent", true, "2", "3"},
        {"internet sign-in, a teacher", true, "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signedInAs(c.internet);
        userCenter.clear();
        // The community's record is not cleared between rounds, so its length is noted and only
        // later grants are counted. Those for other user names are skipped as well, because only
        // the bound account matters here.
        const size_t grantsBefore = community.calls("oauth/token").size();
        Json reply = twoAccounts();
        reply["data"][1]["user_type"] = c.type;
        userCenter.on("qryUcenterBindUserInfo", reply);
        UiDriver ui = open();
        choose(ui, "二号", "修改信息");
        settle();
        ui.finishAnimations();
        auto profile = ui.topScreenAs<personalViewController>();
        ASSERT_TRUE(profile) << ui.dump();
        EXPECT_TRUE(profile->isQlnJump());
        const auto bindings = userCenter.commands("getBindUserInfo");
        ASSERT_EQ(bindings.size(), 1u);
        EXPECT_EQ(bindings[0].field("userId"), "u-9");
        EXPECT_EQ(LoginerUtil::secretForKey("KEY_ISBINDPSWD").value_or(""), "bound-pw");
        // A service sign-in first looks its user-centre account up by its number.
        EXPECT_EQ(userCenter.commands("qryUcenterBindUserInfo").size(), c.internet ? 1u : 2u);
        // An internet sign-in signs in to the community platform as the bound account.
        std::vector<testsupport::CommunityCall> asBound;
        const auto grants = community.calls("oauth/token");
        for (size_t i = grantsBefore; i < grants.size(); ++i)
            if (grants[i].field("username") == "teacher02")
                asBound.push_back(grants[i]);
        // Dereferencing the text gives its first character. "" gives the terminating zero and so
        // expects no grant, while "3" expects exactly one.
        ASSERT_EQ(asBound.size(), *c.communityType ? 1u : 0u);
        if (*c.communityType) {
            EXPECT_EQ(asBound[0].field("user_type"), c.communityType);
            EXPECT_EQ(asBound[0].field("password"), "bound-pw");
        }
        navigation->popToRootViewController(false);
    }
}

TEST_F(AccountManageTest, HostileListRepliesLeaveAWorkingScreen)
{
    testsupport::HostileReplySweep sweep;
    sweep.command(userCenter, "qryUcenterBindUserInfo", twoAccounts());
    // Each round opens a screen of its own on the altered reply. The row count and the cells must
    // agree: whatever number the screen reports, it has to make a cell for each index below it.
    sweep.run([&](const std::string&) {
        UiDriver ui = open();
        const int rows = screen->numberOfRowsInSection(*screen->tableView(), 0);
        for (int r = 0; r < rows; ++r)
            EXPECT_TRUE(row(r));
        navigation->popToRootViewController(false);
        // Lets five seconds pass after the screen has left, so that anything it had timed runs
        // within the round that caused it.
        ui.advance(5);
    });
}

} // namespace
