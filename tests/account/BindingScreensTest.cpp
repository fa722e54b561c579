// Binding a service account, unbinding one and granting a partner application
// access, as a person uses them, against the fake user centre: the field
// prompts, a binding that leaves one account (a new sign-in) or several (back,
// the session's keys untouched), unbinding the account in use, another one
// and the last, and the grant's interface list.
#include "AccountScreenFixture.h"

#include "account/BindingTableViewCell.h"
#include "account/BindingViewController.h"
#include "account/MyBindingViewController.h"
#include "account/MyUnBindingViewController.h"
#include "core/LoginerUtil.h"
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/ScreenRegistry.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <functional>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// One entry of a reply's "data". The id also shapes the alias and the open id, so "teacher02"
// gives "别名teacher02" and "open-teacher02". isbind is a Json value because the tests pass it both
// as the number 1 and as the text "1", which the unbinding screen treats differently.
Json bindingRow(const std::string& id, const Json& isbind)
{
    return {{"qln_user_id", id}, {"qln_nick_name", "别名" + id}, {"uset_type", 3}, {"user_id", "u-77"},
        {"open_id", "open-" + id}, {"isbind", isbind}};
}

// Opens the binding screen on the navigation stack and works it by touch and keyboard. The tests
// set the fake servers' replies before they tap the bind button.
class MyBindingTest : public AccountScreenTest {
protected:
    // Each call makes a new controller and replaces screen, so a loop that opens the screen again
    // starts with fresh fields.
    UiDriver open()
    {
        screen = std::make_shared<MyBindingViewController>();
        UiDriver ui = push(screen);
        settle();
        return ui;
    }

    // Enters the three fields as a person would, by tapping each and typing. An empty text leaves
    // its field cleared and untouched. A failed assertion in here leaves only this helper, not the
    // test that called it.
    void fill(UiDriver& ui, const std::string& name, const std::string& password, const std::string& alias)
    {
        for (auto [field, text] : {std::pair{screen->userNameTF(), name}, std::pair{screen->passwordTF(), password},
                 std::pair{screen->nickNameTF(), alias}}) {
            // Clears what an earlier round typed, since the keyboard would add to it.
            field->setText("");
            if (text.empty())
                continue;
            ASSERT_TRUE(ui.tap(*field)) << ui.dump();
            ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type(text));
        }
        // Puts the keyboard away and lets the view slide back, so that the button is where a tap
        // expects it.
        screen->view()->endEditing(true);
        ui.finishAnimations();
    }

    std::shared_ptr<MyBindingViewController> screen;
};

// With all three fields empty it is the user name that is asked for. The other two rows leave out
// just the password or just the alias.
TEST_F(MyBindingTest, AnEmptyFieldIsNamedAndNothingIsSent)
{
    UiDriver ui = open();
    const struct {
        const char* name;
        const char* password;
        const char* alias;
        const char* prompt;
    } cases[] = {
        {"", "", "", "请输入您的用户名"},
        {"teacher02", "", "二号", "请输入您的密码"},
        {"teacher02", "pw", "", "给自己起个别名吧"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        fill(ui, c.name, c.password, c.alias);
        ASSERT_TRUE(ui.tap(*screen->bindButton()));
        EXPECT_TRUE(ui.showsOverlayText(c.prompt));
        // Runs past the toast's time, so that one case's prompt is gone before the next case looks
        // for its own.
        ui.advance(MyBindingViewController::kToastSeconds + 1);
    }
    EXPECT_TRUE(userCenter.commands("bindQlnUserInfo").empty());
}

// A reply that lists a single bound account leads on to a sign-in as that account, up to the main
// screen.
TEST_F(MyBindingTest, TheFirstBoundAccountIsSignedInToThroughTheWholeChain)
{
    userCenter.on("bindQlnUserInfo", Json{{"ret", 1}, {"msg", "绑定成功"}, {"data", Json::array({bindingRow("teacher02", 1)})}});
    UiDriver ui = open();
    // The leading blank, the ampersand and the inner blank would show a password that was trimmed
    // or sent unescaped.
    fill(ui, "teacher02", " p&w 2", "二号");
    ASSERT_TRUE(ui.tap(*screen->bindButton()));
    waitForSwitch();
    const auto sent = userCenter.commands("bindQlnUserInfo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("qlnUserId"), "teacher02");
    EXPECT_EQ(sent[0].field("qlnPassword"), " p&w 2"); // as typed, not a digest
    EXPECT_EQ(sent[0].field("flag"), "1");
    EXPECT_EQ(sent[0].field("userId"), ""); // a service sign-in sends "currentUserId", unset here
    const auto logins = terminal.commands("login2");
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins[0].field("username"), "teacher02");
    // Requests still under way after the switch have to end within this test.
    EXPECT_TRUE(testsupport::settleRequests());
}

TEST_F(MyBindingTest, ASignInThatFailsAfterTheBindingTakesItsOverlayDownAndSaysWhatFailed)
{
    // The binding succeeds in both cases; only the answer to the sign-in after it differs.
    userCenter.on("bindQlnUserInfo",
        Json{{"ret", 1}, {"msg", "绑定成功"}, {"data", Json::array({bindingRow("teacher02", 1)})}});
    // Each case fills either toast or alert and leaves the other null. A refusal shows the
    // server's own "desc" in an alert, a lost connection shows a fixed text as a toast.
    const struct {
        const char* name;
        std::function<LoopbackReply(const ServiceCommand&)> login;
        const char* toast; // said on the binding screen
        const char* alert; // or in the sign-in's alert
    } cases[] = {
        {"refused",
            [](const ServiceCommand&) {
                return LoopbackReply::json(Json{{"result", 0}, {"desc", "密码错误"}});
            },
            nullptr, "密码错误"},
        {"no connection", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); },
            "通讯失败，请检查网络是否正常！", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.on("login2", c.login);
        UiDriver ui = open();
        fill(ui, "teacher02", "pw2", "二号");
        ASSERT_TRUE(ui.tap(*screen->bindButton()));
        settle();
        ASSERT_FALSE(terminal.commands("login2").empty());
        ui.finishAnimations();
        // Looks for the sign-in overlay by its text, because a toast may rightly be up at this
        // moment.
        const auto texts = ui.overlayTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "正在登录..."), 0)
            << "the overlay stays";
        EXPECT_FALSE(mainScreenIsRoot());
        EXPECT_EQ(ui.topScreen(), screen);
        if (c.toast) {
            EXPECT_TRUE(ui.showsOverlayText(c.toast));
        }
        if (c.alert) {
            ASSERT_TRUE(ui.topAlert());
            EXPECT_EQ(ui.topAlert()->message(), c.alert);
            saveScreenshot("account-binding-signin-failed.png");
            // The alert has to be answered before the next round opens a screen of its own.
            ASSERT_TRUE(ui.answerAlert(0));
        }
        ui.advance(MyBindingViewController::kToastSeconds + 1);
        navigation->popToRootViewController(false);
        // Drops the recorded commands, or the next round's check that a login2 was sent could be
        // met by this round's.
        terminal.clear();
    }
}

// An internet user who already has teacher01 in use binds teacher03 as well. With two accounts in
// the reply nobody is signed in, and the screen only notes that a binding exists.
TEST_F(MyBindingTest, WithSeveralBoundTheScreenGoesBackAndTheSessionKeepsItsKeys)
{
    signedInAs(true);
    // "ret" is the text "1" here and a number in the other replies; the screen has to take both as
    // success.
    userCenter.on("bindQlnUserInfo",
        Json{{"ret", "1"}, {"data", Json::array({bindingRow("teacher03", 0), bindingRow("teacher01", 1)})}});
    UiDriver ui = open();
    fill(ui, "teacher03", "pw3", "三号");
    ASSERT_TRUE(ui.tap(*screen->bindButton()));
    settle();
    ui.finishAnimations();
    EXPECT_NE(ui.topScreen(), screen);
    EXPECT_EQ(userCenter.lastCommand().field("userId"), "u-9"); // an internet sign-in sends "user_id"
    EXPECT_EQ(stored("KEY_ISBINDING_SCHOOLPAPER"), "1");
    // The reply's rows carry the user id "u-77", so finding "u-9" shows that they were not copied
    // into the session.
    for (const auto& [key, value] : {std::pair{"login_name", "teacher01"}, std::pair{"userType", "1"},
             std::pair{"user_id", "u-9"}})
        EXPECT_EQ(stored(key), value) << key;
    EXPECT_TRUE(terminal.commands("login2").empty());
}

// The reply comes only after the user who asked for it has gone, so nothing in it may touch the
// session that is there by then.
TEST_F(MyBindingTest, ABindingAnsweredAfterItsUserLeftSignsNoOneInAndMarksNothing)
{
    // One bound account would be signed in to; several would mark the binding.
    for (const Json& data : {Json::array({bindingRow("teacher02", 1)}),
             Json::array({bindingRow("teacher02", 0), bindingRow("teacher01", 1)})}) {
        // The trace shows the number of bound accounts, 1 or 2, which tells the two rounds apart.
        SCOPED_TRACE(data.size());
        terminal.clear();
        UiDriver ui = open();
        fill(ui, "teacher02", "pw2", "二号");
        // The tap is handed over as an action, so that the helper can place the user's leaving
        // between the request and its answer.
        answerAfterTheUserLeft("bindQlnUserInfo", Json{{"ret", 1}, {"msg", "绑定成功"}, {"data", data}},
            [&] { ASSERT_TRUE(ui.tap(*screen->bindButton())); });
        EXPECT_TRUE(terminal.commands("login2").empty());
        // teacher03 is in neither reply, so this name cannot have come from the binding.
        EXPECT_EQ(stored("login_name"), "teacher03");
        EXPECT_EQ(stored("KEY_ISBINDING_SCHOOLPAPER"), "<null>");
        navigation->popToRootViewController(false);
    }
}

// One screen serves both rounds, since the point is that it stays open and still holds what was
// typed.
TEST_F(MyBindingTest, ARefusalOrATransportFailureKeepsTheTypedFields)
{
    UiDriver ui = open();
    // A null reply stands for a closed connection. For a refusal the screen shows its own fixed
    // text and not the server's "msg".
    for (const auto& [reply, message] : {std::pair{Json{{"ret", 0}, {"msg", "密码错误"}}, "操作失败"},
             std::pair{Json(), "通讯失败，请检查网络是否正常！"}}) {
        SCOPED_TRACE(message);
        if (reply.is_null())
            userCenter.on("bindQlnUserInfo", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
        else
            userCenter.on("bindQlnUserInfo", reply);
        fill(ui, "teacher02", "pw", "二号");
        ASSERT_TRUE(ui.tap(*screen->bindButton()));
        settle();
        EXPECT_TRUE(ui.showsOverlayText(message));
        EXPECT_EQ(screen->userNameTF()->text(), "teacher02");
        EXPECT_EQ(ui.topScreen(), screen);
        ui.advance(MyBindingViewController::kToastSeconds + 1);
    }
}

// Checks the distance the view moves up for the lowest field, and that it returns to its first
// position exactly.
TEST_F(MyBindingTest, AnEditedFieldStaysAboveTheKeyboardAndTheViewGoesBack)
{
    UiDriver ui = open();
    const double top = screen->view()->frame().y();
    // A short view: the alias field's top lies within 266 points of its bottom.
    auto frame = screen->view()->frame();
    screen->view()->setFrame(platform::Rect(frame.x(), top, frame.width(), 400));
    ASSERT_TRUE(ui.tap(*screen->nickNameTF()));
    ui.finishAnimations();
    // The view rises by as much as the field's top plus the keyboard's room exceeds the height.
    // With a field at 200 and a room of 266, 400 - 466 gives 66 points up from top.
    const double expected = top + 400 - (screen->nickNameTF()->frame().y() + MyBindingViewController::kKeyboardRoom);
    EXPECT_DOUBLE_EQ(screen->view()->frame().y(), expected);
    // "Done" puts the keyboard away whichever field is active, and the view returns.
    EXPECT_TRUE(screen->textFieldShouldReturn(*screen->userNameTF()));
    ui.finishAnimations();
    EXPECT_DOUBLE_EQ(screen->view()->frame().y(), top);
}

// The unbinding screen takes its subject from the stored defaults and not from arguments: the
// account, its alias and its open id are written there before it opens.
class UnbindingTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("strqln_nick_name", "二号");
        defaults.setString("strOpenid", "open-x");
        // A stale id of an earlier unbinding.
        defaults.setString("next_qln_user_id", "stale01");
    }

    // The account is stored before the controller is made, so the screen finds it whenever it
    // reads it.
    UiDriver open(const std::string& account)
    {
        platform::UserDefaults::standard().setString("modifyQln", account);
        screen = std::make_shared<MyUnBindingViewController>();
        UiDriver ui = push(screen);
        return ui;
    }

    std::shared_ptr<MyUnBindingViewController> screen;
};

// The question shows the stored alias 二号, not the account name teacher02. Cancelling sends no
// command.
TEST_F(UnbindingTest, TheQuestionNamesTheAliasAndCancelGoesBack)
{
    UiDriver ui = open("teacher02");
    EXPECT_TRUE(ui.showing("您确定要解除与账号 二号 的绑定吗"));
    saveScreenshot("account-unbinding.png");
    ASSERT_TRUE(ui.tap("取消"));
    ui.finishAnimations();
    EXPECT_NE(ui.topScreen(), screen);
    EXPECT_TRUE(userCenter.commands("unbindQlnUserInfo").empty());
}

// Two things decide the outcome: whether the unbound account is the one in use, teacher01, and
// whether the reply marks another as current. The marked entry counts, not the first one: in the
// second case teacher03 is chosen although teacher02 leads the list.
TEST_F(UnbindingTest, WhatFollowsDependsOnTheAccountAndWhatStaysBound)
{
    const struct {
        const char* name;
        const char* account;
        Json data; // null: no "data"
        const char* binding;
        // What "next_qln_user_id" holds afterwards. Without "data" the stale id stays as it was;
        // with a list in which no entry is marked it is removed.
        const char* next; // "<null>" when no entry is current
        bool signsIn;
        bool mainScreen;
    } cases[] = {
        {"another account", "teacher02", Json::array({bindingRow("teacher01", 1)}), "1", "teacher01", false,
            false},
        {"the account in use", "teacher01",
            Json::array({bindingRow("teacher02", 0), bindingRow("teacher03", 1)}), "1", "teacher03", true,
            true},
        {"the last one", "teacher01", Json(), "0", "stale01", false, true},
        // "isbind" as text does not mark the current account, so no stale id is paired with the password.
        {"no entry marked", "teacher02", Json::array({bindingRow("teacher01", "1")}), "1", "<null>", false,
            false},
        // Nobody to sign in as: no sign-in with an empty name, and the screen says so.
        {"the account in use, no entry marked", "teacher01", Json::array({bindingRow("teacher02", "1")}), "1",
            "<null>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.clear();
        // An earlier round may have signed in someone else or replaced the stored id, so both are
        // set again for each case.
        signedInAs(false);
        platform::UserDefaults::standard().setString("next_qln_user_id", "stale01");
        Json reply = {{"ret", 1}, {"msg", "解绑成功"}, {"passwd", "pw-next"}};
        if (!c.data.is_null())
            reply["data"] = c.data;
        userCenter.on("unbindQlnUserInfo", reply);
        UiDriver ui = open(c.account);
        ASSERT_TRUE(ui.tap("确定解绑"));
        // Waiting for the main screen would fail in the cases that never reach it, so the expected
        // outcome picks the wait.
        if (c.mainScreen)
            waitForSwitch();
        else
            settle();
        ui.finishAnimations();
        // The user centre's commands are not cleared between rounds, unlike the terminal's, so the
        // last one is this round's.
        const auto sent = userCenter.commands("unbindQlnUserInfo").back();
        EXPECT_EQ(sent.field("qlnUserId"), c.account);
        EXPECT_EQ(sent.field("openId"), "open-x");
        EXPECT_EQ(sent.field("userId"), "u-9");
        EXPECT_EQ(stored("KEY_ISBINDING_SCHOOLPAPER"), c.binding);
        EXPECT_EQ(stored("next_qln_user_id"), c.next);
        EXPECT_EQ(mainScreenIsRoot(), c.mainScreen);
        const auto logins = terminal.commands("login2");
        // Reaching the main screen does not imply a sign-in: after the last account is unbound it
        // comes up with no login2 sent.
        EXPECT_EQ(!logins.empty(), c.signsIn);
        if (c.signsIn) {
            EXPECT_EQ(logins[0].field("username"), "teacher03");
            // Signed in with the password handed on; the hand-over itself went
            // with the last user's secrets.
            EXPECT_EQ(LoginerUtil::loginPassword().value_or(""), "pw-next");
            EXPECT_FALSE(LoginerUtil::secretForKey("next_passwd"));
        }
        // Without a switch to the main screen there are two endings. For another account the
        // screen closes; for the account in use it has nobody to sign in as and says so.
        if (!c.mainScreen && std::string(c.account) != "teacher01") {
            EXPECT_NE(ui.topScreen(), screen) << "back to account management";
        } else if (!c.mainScreen) {
            EXPECT_TRUE(ui.showsOverlayText("没有可登录的账号"));
            EXPECT_TRUE(ui.alerts().empty()) << "a sign-in with an empty name";
            const auto texts = ui.overlayTexts();
            EXPECT_EQ(std::count(texts.begin(), texts.end(), "正在登录..."), 0);
        }
        EXPECT_TRUE(testsupport::settleRequests());
        // Some rounds replace the window's root with the main screen, so the navigation stack is
        // put back before the next screen is pushed.
        window->setRootViewController(navigation);
        navigation->popToRootViewController(false);
    }
}

// The reply names a next account and its password. Both belong to the user who has left and must
// not be stored for whoever comes after.
TEST_F(UnbindingTest, AnUnbindingAnsweredAfterItsUserLeftHandsNothingOn)
{
    UiDriver ui = open("teacher01");
    const Json reply = {{"ret", 1}, {"msg", "解绑成功"}, {"passwd", "pw-next"},
        {"data", Json::array({bindingRow("teacher02", 0), bindingRow("teacher04", 1)})}};
    answerAfterTheUserLeft(
        "unbindQlnUserInfo", reply, [&] { ASSERT_TRUE(ui.tap("确定解绑")); });
    EXPECT_TRUE(terminal.commands("login2").empty());
    // The reply lists teacher02 and teacher04, so teacher03 did not come from it.
    EXPECT_EQ(stored("login_name"), "teacher03");
    EXPECT_FALSE(LoginerUtil::secretForKey("next_passwd"));
    EXPECT_EQ(stored("next_qln_user_id"), "stale01");
    EXPECT_EQ(stored("KEY_ISBINDING_SCHOOLPAPER"), "<null>");
}

// The binding mark stays unset, which is not the same as the "0" written once the last account is
// gone. The toast is the screen's own text, not the server's "msg".
TEST_F(UnbindingTest, ARefusalChangesNothing)
{
    userCenter.on("unbindQlnUserInfo", Json{{"ret", 0}, {"msg", "未绑定该账号"}});
    UiDriver ui = open("teacher02");
    ASSERT_TRUE(ui.tap("确定解绑"));
    settle();
    EXPECT_TRUE(ui.showsOverlayText("解绑失败"));
    EXPECT_EQ(ui.topScreen(), screen);
    EXPECT_EQ(stored("next_qln_user_id"), "stale01");
    EXPECT_EQ(stored("KEY_ISBINDING_SCHOOLPAPER"), "<null>");
}

// Opens the grant screen for one application, with a list of two interfaces ready, and records
// what the partner's page would be opened with.
class GrantTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // The two commands signal success differently: apiList with a "ret" of 0, appGrant with 1.
        // One api_id is a number and the other a text, and both have to come out alike in "12,13".
        userCenter.on("apiList",
            Json{{"ret", 0},
                {"data", Json::array({{{"api_id", 12}, {"api_desc", "获取您的昵称和头像"}, {"app_id", 504}},
                             {{"api_id", "13"}, {"api_desc", "获取您的班级信息"}, {"app_id", 504}}})}});
        userCenter.on("appGrant", Json{{"ret", 1}, {"openid", "open-504"}, {"token", "tok-504"}});
        // Takes the place of the partner's page under the name it is opened by. Arguments are
        // recorded only if they are of the expected type, so an opened page without them leaves
        // opened empty.
        ScreenRegistry::shared().add("GrowthHelperViewController", [this](const ScreenParams& params) {
            if (auto* args = params.get<PartnerPageArgs>())
                opened.push_back(*args);
            return std::make_shared<PlaceholderScreen>("成长帮手");
        });
    }

    // The list has to have arrived and been laid out before row() can find its cells.
    UiDriver open()
    {
        screen = std::make_shared<BindingViewController>(BindingViewController::kGrowthHelper);
        UiDriver ui = push(screen);
        settle();
        ui.layout();
        return ui;
    }

    // Asks the table for the cell at each call instead of keeping one. The result is null if there
    // is no such cell, and the callers use it at once, so the row has to be on screen.
    std::shared_ptr<BindingTableViewCell> row(int index) const
    {
        return std::dynamic_pointer_cast<BindingTableViewCell>(
            screen->bindingTableView()->cellForRowAtIndexPath(platform::IndexPath{0, index}));
    }

    std::shared_ptr<BindingViewController> screen;
    std::vector<PartnerPageArgs> opened;
};

// Both interfaces are ticked from the start, so confirming at once grants both of them in a single
// command.
TEST_F(GrantTest, BothTickedGrantTwelveAndThirteenAndOpenThePartnersPage)
{
    UiDriver ui = open();
    EXPECT_TRUE(ui.showing("成长帮手"));
    EXPECT_TRUE(ui.showing("获取您的班级信息"));
    saveScreenshot("account-grant.png");
    ASSERT_TRUE(ui.tap(*screen->confirmBtn()));
    settle();
    ui.finishAnimations();
    const auto grants = userCenter.commands("appGrant");
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].field("api_ids"), "12,13");
    EXPECT_EQ(grants[0].field("appId"), "504");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].openId, "open-504");
    EXPECT_EQ(opened[0].token, "tok-504");
}

TEST_F(GrantTest, ItsOwnBackButtonLeavesAtOnceAndTheHeaderNamesTheApplication)
{
    UiDriver ui = open();
    ASSERT_TRUE(screen->midLab());
    EXPECT_EQ(screen->midLab()->text(), "成长帮手");
    // The back item wraps a button as its custom view. Each step to it is checked first, because
    // the lines after it use the button directly.
    auto back = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    auto button = std::dynamic_pointer_cast<platform::Button>(back->customView());
    ASSERT_TRUE(button && button->imageForState(platform::ControlState::Normal));
    EXPECT_EQ(
        button->imageForState(platform::ControlState::Normal)->name(), BindingViewController::kBackImage);
    EXPECT_EQ(button->frame().size.width, 26);
    ASSERT_TRUE(ui.tap(*button));
    // Popped without animation: gone before any animation runs.
    EXPECT_NE(ui.topScreen(), screen);
}

TEST_F(GrantTest, OneInterfaceAlwaysStaysTicked)
{
    UiDriver ui = open();
    ASSERT_TRUE(ui.tap(*row(0)->icon));
    EXPECT_FALSE(screen->dataArr()[0].isSelected);
    // The only ticked one cannot be turned off.
    ASSERT_TRUE(ui.tap(*row(1)->icon));
    EXPECT_TRUE(screen->dataArr()[1].isSelected);
    EXPECT_EQ(screen->finalApiIds(), "13");
    ASSERT_TRUE(ui.tap(*row(0)->icon));
    // Interface 12 was ticked last and still comes first: the ids follow the order of the list,
    // not that of the taps.
    EXPECT_EQ(screen->finalApiIds(), "12,13");
    // Every appearance asks again and ticks everything.
    ASSERT_TRUE(ui.tap(*row(1)->icon));
    screen->viewWillAppear(false);
    settle();
    // Still two rows, so the second answer replaced the first and was not added to it.
    EXPECT_EQ(screen->dataArr().size(), 2u);
    EXPECT_EQ(screen->finalApiIds(), "12,13");
}

TEST_F(GrantTest, AListRefusedOrEmptyKeepsTheRowsAndARefusedGrantStays)
{
    UiDriver ui = open();
    // For this command a "ret" of 1 is a refusal. The row with id 99 is there to show that a
    // refused reply's data is not taken over.
    userCenter.on("apiList", Json{{"ret", 1}, {"data", Json::array({{{"api_id", 99}}})}});
    screen->viewWillAppear(false);
    settle();
    // A fatal check, since the next line reads the second row.
    ASSERT_EQ(screen->numberOfRowsInSection(*screen->bindingTableView(), 0), 2);
    EXPECT_EQ(screen->dataArr()[1].api_id, "13");
    // For the grant it is the "ret" of 0 that refuses. No partner page may open, and the screen
    // stays so that the user can try again.
    userCenter.on("appGrant", Json{{"ret", 0}, {"msg", "授权失败"}});
    ASSERT_TRUE(ui.tap(*screen->confirmBtn()));
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ui.topScreen(), screen);
    EXPECT_TRUE(ui.overlays().empty()) << "the overlay goes with the reply";
}

} // namespace
