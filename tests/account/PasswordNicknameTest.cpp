// The password and nickname screens as a person uses them, presented over the
// profile, against the fake terminal and user centre: the four cases of each
// (account kind of the sign-in, and a bound account picked in account
// management) with their requests and local updates, the field checks,
// refusals, a partial success, transport failures and a second submit.
#include "AccountScreenFixture.h"

#include "account/NickNameViewController.h"
#include "account/PasswordSetViewController.h"
#include "clients/account/PasswordChange.h"
#include "clients/account/SessionSignOut.h"
#include "core/LoginerUtil.h"
#include "core/SUserDB.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"

#include <future>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Keeps the order of the server's own list, so comparing the result with an expected list checks
// the order and number of commands as well as their names. It is empty when nothing was received.
std::vector<std::string> commandTypes(const testsupport::FakeCommandServer& server)
{
    std::vector<std::string> types;
    for (const auto& command : server.commands())
        types.push_back(command.commandtype);
    return types;
}

class ModalAccountTest : public AccountScreenTest {
protected:
    // The screen presented in its own navigation stack over a host, as the profile presents it.
    UiDriver present(const platform::ViewController::Ptr& screen)
    {
        // The host is what the modal screen lies over. A dismissal has to leave something behind,
        // and presented() looks for exactly that change.
        host = std::make_shared<platform::ViewController>();
        UiDriver ui = show(host);
        host->presentViewController(std::make_shared<platform::NavigationController>(screen), false);
        ui.finishAnimations();
        ui.layout();
        return ui;
    }

    // Asks the outer navigation of the fixture, not the one present() wraps around the screen,
    // which is kept in no member.
    bool presented() const { return navigation->presentedViewController() != nullptr; }

    // Answers the alert that is up and returns its title and message.
    std::pair<std::string, std::string> answer(UiDriver& ui)
    {
        // Without an alert the test fails with a dump of the screen and gets two empty strings
        // back, so the caller carries on to its own comparison instead of using a null pointer.
        auto alert = ui.topAlert();
        if (!alert) {
            ADD_FAILURE() << "no alert\n" << ui.dump();
            return {};
        }
        // The texts are copied before the alert is answered, because answering it may take it off
        // the screen.
        std::pair<std::string, std::string> shown{alert->title(), alert->message()};
        ui.answerAlert(0);
        ui.finishAnimations();
        return shown;
    }

    // Replaced by each present(), so a loop over several cases starts each one over a new host.
    std::shared_ptr<platform::ViewController> host;
};

// Tests here compare three places a password can be kept: the launch password, and the desc and
// desc_net columns of the saved sign-ins. A change must reach the right ones and leave the others
// alone.
class PasswordSetTest : public ModalAccountTest {
protected:
    void SetUp() override
    {
        ModalAccountTest::SetUp();
        // Defaults for a change that succeeds; a test that needs another answer installs it over
        // these.
        terminal.on("setpwd", Json{{"result", 1}, {"desc", "修改成功"}});
        userCenter.on("updatePassword", Json{{"ret", 1}, {"msg", "密码修改成功"}});
        resetPasswords();
    }

    // The launch password and the two saved sign-ins as they were before any change.
    static void resetPasswords()
    {
        // The old values all differ from each other, so a password written to the wrong place
        // shows up in the comparison.
        LoginerUtil::setPasswordNow("launch-pw");
        SUserDB db;
        db.createDataBase();
        for (const SUser& user : {SUser{"", "teacher01", "old-svc", "old-net-t", "yes"},
                 SUser{"", "13900000001", "", "old-net", "yes"}}) {
            // Deleting by name before saving leaves one fresh row for the name, whatever an
            // earlier case stored there.
            db.deleteUserWithName(user.name);
            db.saveUser(user);
        }
    }

    // The flag chooses the road of the change: false for the user's own account, true for the
    // bound account picked in account management. It is set before the screen is presented, so the
    // screen has it when it loads.
    UiDriver open(bool isQlnJump)
    {
        screen = std::make_shared<PasswordSetViewController>();
        screen->setIsQlnJump(isQlnJump);
        return present(screen);
    }

    // Goes through the button as a user would. The ASSERT leaves this helper and not the test that
    // called it, so the test runs on after a failed tap.
    void submit(UiDriver& ui, const std::string& old, const std::string& fresh, const std::string& again)
    {
        screen->oldPasswordTextField()->setText(old);
        screen->nevPasswordTextField1()->setText(fresh);
        screen->nevPasswordTextField2()->setText(again);
        ASSERT_TRUE(ui.tap(*screen->doneButton())) << ui.dump();
    }

    // Returns the first row of that name, or an empty SUser when there is none. An empty name in
    // the result therefore means that nothing is saved for the account.
    static SUser savedRow(const std::string& name)
    {
        for (const SUser& user : saved())
            if (user.name == name)
                return user;
        return {};
    }

    std::shared_ptr<PasswordSetViewController> screen;
};

TEST_F(PasswordSetTest, EachCaseSendsItsRequestsAndUpdatesTheChangedAccountsPasswords)
{
    // The sign-in kind and the jump flag give four combinations. With a service sign-in and a
    // bound account, for example, "setpwd" goes to the terminal, "updateQlnPass" to the user
    // centre, and both the launch password and the desc of "teacher01" become "new pw". With an
    // internet sign-in the same road leaves the launch password alone, since that one belongs to
    // the internet account.
    const struct {
        const char* name;
        bool internet;
        bool jump;
        std::vector<std::string> centre; // user-centre commands in order
        bool setpwd;
        const char* qlnUserId; // of "updateQlnPass"
        const char* launchPassword; // "KEY_PWD_NOW" afterwards
        SUser service; // the saved sign-in "teacher01" afterwards
        SUser internetRow; // the saved sign-in "13900000001" afterwards
        Json ret; // "ret" of the user centre's replies
        const char* account; // the account the success alert names
    } cases[] = {
        // The user-centre account of a service sign-in is saved under its number, if at all.
        {"service sign-in, own", false, false, {"qryUcenterBindUserInfo", "updatePassword"}, false, "", "launch-pw",
            {"", "teacher01", "old-svc", "old-net-t", "yes"}, {"", "13900000001", "", "new pw", "yes"}, 1,
            "互联网账号 13900000001"},
        {"service sign-in, bound", false, true, {"updateQlnPass"}, true, "teacher01", "new pw",
            {"", "teacher01", "new pw", "old-net-t", "yes"}, {"", "13900000001", "", "old-net", "yes"}, "1",
            "青澜账号 teacher01"},
        {"internet sign-in, own", true, false, {"updatePassword"}, false, "", "new pw",
            {"", "teacher01", "old-svc", "old-net-t", "yes"}, {"", "13900000001", "", "new pw", "yes"}, "1",
            "互联网账号 13900000001"},
        // The bound account picked is the one the terminal signed in as.
        {"internet sign-in, bound", true, true, {"updateQlnPass"}, true, "teacher01", "launch-pw",
            {"", "teacher01", "new pw", "old-net-t", "yes"}, {"", "13900000001", "", "old-net", "yes"}, 1,
            "青澜账号 teacher01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row has written "new pw" somewhere, and this row must start from the old
        // values to show what it changes itself.
        resetPasswords();
        signedInAs(c.internet);
        // Names the bound account picked; the rows with the jump flag act on it.
        platform::UserDefaults::standard().setString("modifyQln", "teacher01");
        // The user centre's "ret" comes as the number 1 in some rows and as the text "1" in
        // others, and both must count as success.
        userCenter.on("updatePassword", Json{{"ret", c.ret}, {"msg", ""}});
        userCenter.on("updateQlnPass", Json{{"ret", c.ret}, {"msg", ""}});
        // Cleared after the sign-in is set up, so the lists compared below hold nothing but the
        // commands of this change.
        terminal.clear();
        userCenter.clear();
        UiDriver ui = open(c.jump);
        submit(ui, "old pw", "new pw", "new pw");
        // Looked for before settle(), while the change is still running; afterwards the result
        // alert takes over.
        EXPECT_TRUE(ui.showsOverlayText("正在修改..."));
        settle();
        // Order matters in the first row: the binding query has to come before the password change
        // for the user-centre account it finds.
        EXPECT_EQ(commandTypes(userCenter), c.centre);
        EXPECT_EQ(terminal.commands("setpwd").size(), c.setpwd ? 1u : 0u);
        // An empty string in this column means that "updateQlnPass" is not part of the row. Where
        // it is, it is the last user-centre command, which is why lastCommand() finds it.
        if (*c.qlnUserId) {
            EXPECT_EQ(userCenter.lastCommand().field("userid"), c.qlnUserId);
            EXPECT_EQ(userCenter.lastCommand().field("passwd"), "new pw");
        }
        // Of the four rows this is the one that asks for the binding, and the user id must be in
        // the defaults afterwards.
        if (!c.internet && !c.jump) {
            EXPECT_EQ(stored("currentUserId"), "u-9");
        }
        EXPECT_EQ(LoginerUtil::passwordNow().value_or(""), c.launchPassword);
        // Both saved rows are checked in full, also the one that must not change. For the bound
        // account, desc goes from "old-svc" to "new pw" while desc_net stays "old-net-t".
        for (const SUser& expected : {c.service, c.internetRow}) {
            const SUser row = savedRow(expected.name);
            EXPECT_EQ(row.desc, expected.desc) << expected.name;
            EXPECT_EQ(row.desc_net, expected.desc_net) << expected.name;
        }
        // The alert names the account, so the user can tell which of the two passwords was
        // changed. It has to be answered before the screen is expected to be gone.
        EXPECT_EQ(answer(ui), (std::pair<std::string, std::string>{"", std::string("密码修改成功!\n") + c.account}));
        EXPECT_FALSE(presented()) << "success closes the screen";
    }
}

// "setpwd" changes the account the terminal signed in as: a different bound
// account picked in account management is not changed in its place.
TEST_F(PasswordSetTest, ABoundAccountOtherThanTheSignedInOneIsRefusedAndNothingChanges)
{
    // The setup is that of the bound internet case above, which succeeds with "teacher01"; the
    // picked name is the difference.
    signedInAs(true);
    platform::UserDefaults::standard().setString("modifyQln", "teacher05");
    terminal.clear();
    userCenter.clear();
    UiDriver ui = open(true);
    submit(ui, "old pw", "new pw", "new pw");
    settle();
    // Neither half of the change may go out: not the service's own command, and not the copy for
    // the user centre.
    EXPECT_TRUE(terminal.commands("setpwd").empty());
    EXPECT_TRUE(commandTypes(userCenter).empty());
    EXPECT_EQ(savedRow("teacher01").desc, "old-svc");
    EXPECT_EQ(LoginerUtil::passwordNow().value_or(""), "launch-pw");
    // The message names the account to switch to, so the user knows what to do before trying
    // again.
    EXPECT_EQ(answer(ui),
        (std::pair<std::string, std::string>{"密码修改失败!", "请先切换到青澜账号 teacher05，再修改它的密码"}));
    EXPECT_TRUE(presented()) << "a refusal leaves the screen open";
}

TEST_F(PasswordSetTest, TheFieldsAreCheckedInTurnBeforeAnythingIsSent)
{
    UiDriver ui = open(false);
    saveScreenshot("account-password.png");
    // The first row leaves everything empty and still expects the message about the old password,
    // which shows that this check comes first. Either new field being empty gives the same
    // message, and "new" against "New" shows that the comparison minds upper and lower case.
    const struct {
        const char* old;
        const char* fresh;
        const char* again;
        const char* message;
    } cases[] = {
        {"", "", "", "旧密码不能为空！"},
        {"old", "", "new", "新密码不能为空！"},
        {"old", "new", "", "新密码不能为空！"},
        {"old", "new", "New", "两次输入的新密码不相同！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        submit(ui, c.old, c.fresh, c.again);
        EXPECT_TRUE(ui.showsOverlayText(c.message));
        // Lets the message go, since two rows in succession expect the same text and the second
        // must not be satisfied by the first.
        ui.advance(2);
    }
    // Gives a request that was started by mistake time to arrive before the servers are counted.
    settle();
    EXPECT_EQ(userCenter.commandCount() + terminal.commandCount(), 0u);
}

TEST_F(PasswordSetTest, EveryRowCaptionShowsWhole)
{
    UiDriver ui = open(false);
    ui.layout();
    for (const char* caption : {"旧密码", "新密码", "确认新密码"}) {
        SCOPED_TRACE(caption);
        // The cast is checked together with the search: a null label means that the caption is
        // missing or is drawn by some other kind of view.
        auto label = std::dynamic_pointer_cast<platform::Label>(ui.find(caption));
        ASSERT_NE(label, nullptr);
        // Compares the width the label was given with the width its text needs in the same font. A
        // narrower label would cut the caption short.
        EXPECT_GE(label->frame().width(), platform::TextMeasure::measure(caption, label->font()).width)
            << "the caption is cut off";
    }
}

TEST_F(PasswordSetTest, ARefusalShowsTheServersReasonAndChangesNothing)
{
    signedInAs(true);
    // Replaces the accepted reply from SetUp() for this test.
    userCenter.on("updatePassword", Json{{"ret", 0}, {"msg", "原密码错误"}});
    UiDriver ui = open(false);
    submit(ui, "wrong", "new pw", "new pw");
    settle();
    EXPECT_EQ(answer(ui), (std::pair<std::string, std::string>{"密码修改失败!", "原密码错误"}));
    EXPECT_TRUE(presented());
    // What was typed stays in the form, so the user can correct the old password without entering
    // everything again.
    EXPECT_EQ(screen->oldPasswordTextField()->text(), "wrong");
    EXPECT_EQ(LoginerUtil::passwordNow().value_or(""), "launch-pw");
    EXPECT_EQ(savedRow("13900000001").desc_net, "old-net");
}

TEST_F(PasswordSetTest, AChangedServicePasswordWhoseCopyFailsIsReportedAsPartlyDone)
{
    // The service has accepted "setpwd" in both passes; what fails is the copy sent to the user
    // centre, once by a refusal and once by a closed connection.
    for (bool transport : {false, true}) {
        SCOPED_TRACE(transport ? "transport failure" : "refusal");
        if (transport)
            userCenter.on("updateQlnPass", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
        else
            userCenter.on("updateQlnPass", Json{{"ret", 0}, {"msg", "账号或密码错误"}});
        UiDriver ui = open(true);
        submit(ui, "old pw", "new pw", "new pw");
        settle();
        auto [title, message] = answer(ui);
        EXPECT_EQ(title, "密码已修改");
        // Looks for part of the message, so further text around it does not matter.
        EXPECT_NE(message.find("新密码已生效，但互联网账号中的密码未能同步"), std::string::npos);
        // The service took the new password: the stored ones follow it.
        EXPECT_EQ(LoginerUtil::passwordNow().value_or(""), "new pw");
        EXPECT_EQ(savedRow("teacher01").desc, "new pw");
        // The screen closes although the copy failed, because the password itself has changed and
        // the old one typed in the form is no longer valid.
        EXPECT_FALSE(presented());
    }
}

TEST_F(PasswordSetTest, ASecondSubmitWhileAChangeRunsSendsNothing)
{
    signedInAs(true);
    // The server never answers, which keeps the first change running for the rest of the test.
    userCenter.on("updatePassword", [](const ServiceCommand&) { return LoopbackReply::silence(); });
    UiDriver ui = open(false);
    submit(ui, "old pw", "new pw", "new pw");
    EXPECT_TRUE(screen->isChanging());
    // Called directly and not through the button, so it is post() itself that has to turn the
    // second and third submit away.
    screen->post();
    screen->post();
    // The submit returns before its request has reached the server, so the count is taken after
    // the first arrival.
    EXPECT_TRUE(MainLoopWait::until([&] { return userCenter.commandCount() >= 1; }));
    EXPECT_EQ(userCenter.commands("updatePassword").size(), 1u);
}

TEST_F(PasswordSetTest, ABindingQueryWithoutAnAccountEndsWithTheClosingAlert)
{
    // A null list and an empty one both mean that no user-centre account is bound, and must end in
    // the same way.
    for (const Json& data : {Json(nullptr), Json::array()}) {
        userCenter.on("qryUcenterBindUserInfo", Json{{"ret", 1}, {"data", data}});
        userCenter.clear();
        UiDriver ui = open(false);
        submit(ui, "old pw", "new pw", "new pw");
        settle();
        // The title is empty and the failure is the message, unlike a server's refusal, which has
        // the failure as its title and leaves the screen open.
        EXPECT_EQ(answer(ui), (std::pair<std::string, std::string>{"", "密码修改失败!"}));
        EXPECT_FALSE(presented());
        EXPECT_TRUE(userCenter.commands("updatePassword").empty());
    }
}

TEST_F(PasswordSetTest, AChangeAnsweredAfterItsUserLeftStoresNothingForTheNextUser)
{
    // The promise is the gate that holds back the service's answer. The handler keeps a shared
    // future of it, which can be copied along with the handler and waited on more than once.
    auto letChangeGo = std::make_shared<std::promise<void>>();
    terminal.on("setpwd", [gate = letChangeGo->get_future().share()](const ServiceCommand&) {
        // The wait has a limit, so a test that stops early without opening the gate does not leave
        // the handler waiting for good.
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return LoopbackReply::json(Json{{"result", 1}, {"desc", "修改成功"}});
    });
    std::optional<PasswordChange::Result> result;
    // Started without a screen, since the rule belongs to PasswordChange itself: the user may
    // leave while the request is out.
    PasswordChange::start("old pw", "new pw", true, [&](PasswordChange::Result r) { result = r; });
    // The sign-out must fall between the request and its answer, so the test waits until the
    // service has the command.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("setpwd").size() == 1; }));

    // The teacher signs out and another signs in before the service answers.
    SessionSignOut::closeSessions();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("login_name", "teacher02");
    defaults.setString("KEY_loginName_NOW", "teacher02");
    LoginerUtil::setPasswordNow("teacher02-pw");
    letChangeGo->set_value();
    // The callback still has to come after the user has left; otherwise a caller would wait for
    // its result forever.
    ASSERT_TRUE(MainLoopWait::until([&] { return result.has_value(); }));
    // The launch password is a single value shared by whoever is signed in, so a late write would
    // replace the password of "teacher02" with "new pw".
    EXPECT_EQ(LoginerUtil::passwordNow().value_or(""), "teacher02-pw");
    EXPECT_TRUE(savedRow("teacher02").name.empty()) << "no saved sign-in of the next user takes it";
    EXPECT_TRUE(userCenter.commands("updateQlnPass").empty()) << "the change goes no further";
}

TEST_F(PasswordSetTest, HostileRepliesEndTheChangeWithoutLosingThePasswords)
{
    // Each road of the change, with its own two replies.
    for (bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "setpwd" : "updatePassword");
        // A sweep for each road, so the replies of one are not damaged while the other runs.
        testsupport::HostileReplySweep sweep;
        if (jump) {
            sweep.command(terminal, "setpwd", Json{{"result", 1}, {"desc", ""}});
            sweep.command(userCenter, "updateQlnPass", Json{{"ret", 1}, {"msg", ""}});
        } else {
            // The binding query belongs to this road too: for a service sign-in it comes before
            // the password change, so it can fail first.
            sweep.command(userCenter, "qryUcenterBindUserInfo",
                Json{{"ret", 1}, {"data", Json::array({{{"user_id", "u-9"}}})}});
            sweep.command(userCenter, "updatePassword", Json{{"ret", 1}, {"msg", ""}});
        }
        sweep.run([&](const std::string&) {
            // New for each shape; a result left from the previous one would end the wait below at
            // once.
            std::optional<PasswordChange::Result> result;
            PasswordChange::start("old", "new", jump, [&](PasswordChange::Result r) { result = r; });
            EXPECT_TRUE(MainLoopWait::until([&] { return result.has_value(); }));
            // Whatever came, the launch password is the old one or the one the service took.
            const std::string now = LoginerUtil::passwordNow().value_or("");
            // The passwords are not reset between shapes. Once a shape has been taken as a success
            // the value is "new" from then on, so both values are accepted, but never an empty or
            // mixed one.
            EXPECT_TRUE(now == "launch-pw" || now == "new") << now;
        });
    }
}

// Shares the modal handling with the password tests. The picked account is "teacher05" here: a
// nickname change names its account in the request, so it need not be the one the terminal signed
// in as.
class NickNameTest : public ModalAccountTest {
protected:
    void SetUp() override
    {
        ModalAccountTest::SetUp();
        userCenter.on("updateUserNickName", Json{{"ret", 1}, {"msg", "修改成功"}});
        userCenter.on("updateQlnNickname", Json{{"ret", "1"}, {"msg", "修改成功"}});
        platform::UserDefaults::standard().setString("modifyQln", "teacher05");
    }

    // The name given is the current nickname, against which the screen compares what is typed. It
    // is set before presenting, like the flag.
    UiDriver open(bool isQlnJump, const std::string& name = "旧昵称")
    {
        screen = std::make_shared<NickNameViewController>();
        screen->setName(name);
        screen->setIsQlnJump(isQlnJump);
        return present(screen);
    }

    // The ASSERT ends this helper alone, so a failed tap shows up again in the checks of the
    // calling test.
    void submit(UiDriver& ui, const std::string& text)
    {
        screen->userNameTextField()->setText(text);
        ASSERT_TRUE(ui.tap(*screen->doneButton())) << ui.dump();
    }

    std::shared_ptr<NickNameViewController> screen;
};

TEST_F(NickNameTest, EachCaseSendsItsRequestsAndOnlyTheUserCentresNicknameIsKept)
{
    // The two bound rows send the picked account in "qlnUserId" and keep nothing locally; the two
    // own rows send "userId" and store the nickname. A service sign-in has to ask for its
    // user-centre account first, which adds the binding query.
    const struct {
        const char* name;
        bool internet;
        bool jump;
        std::vector<std::string> centre;
        const char* userId; // of the nickname command
        const char* qlnUserId; // "" when not sent
        bool keepsNickname;
    } cases[] = {
        {"internet sign-in, bound", true, true, {"updateQlnNickname"}, "u-9", "teacher05", false},
        {"internet sign-in, own", true, false, {"updateUserNickName"}, "u-9", "", true},
        {"service sign-in, bound", false, true, {"updateQlnNickname"}, "u-9", "teacher05", false},
        {"service sign-in, own", false, false, {"qryUcenterBindUserInfo", "updateUserNickName"}, "u-9", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signedInAs(c.internet);
        // Removed for each row, so a nickname kept by an earlier one cannot pass for this row's.
        platform::UserDefaults::standard().removeObjectForKey("NICKNAME");
        userCenter.clear();
        UiDriver ui = open(c.jump);
        // The spaces at the start and in the middle are deliberate: the text must be sent and
        // stored as typed, without trimming.
        submit(ui, "  新 昵称");
        settle();
        EXPECT_EQ(commandTypes(userCenter), c.centre);
        const auto sent = userCenter.lastCommand();
        EXPECT_EQ(sent.field("nickName"), "  新 昵称");
        // The expected userId is compared in the own rows; the bound rows check the picked account
        // instead.
        if (*c.qlnUserId) {
            EXPECT_EQ(sent.field("qlnUserId"), c.qlnUserId);
        } else {
            EXPECT_EQ(sent.field("userId"), c.userId);
        }
        // A key that is not there reads as "<null>", which is what the bound rows expect.
        EXPECT_EQ(stored("NICKNAME"), c.keepsNickname ? "  新 昵称" : "<null>");
        // The screen waits for the answer and closes with the success alert.
        EXPECT_TRUE(presented());
        EXPECT_EQ(answer(ui), (std::pair<std::string, std::string>{"", "昵称修改成功!"}));
        EXPECT_FALSE(presented());
    }
}

TEST_F(NickNameTest, ANicknameAcceptedAfterItsUserLeftIsNotKeptForTheNextUser)
{
    signedInAs(true);
    // Cleared beforehand, so a value found at the end could come from nowhere but the late answer.
    platform::UserDefaults::standard().removeObjectForKey("NICKNAME");
    UiDriver ui = open(false);
    answerAfterTheUserLeft(
        "updateUserNickName", Json{{"ret", 1}, {"msg", "修改成功"}}, [&] { submit(ui, "旧用户的昵称"); });
    EXPECT_EQ(stored("NICKNAME"), "<null>");
}

TEST_F(NickNameTest, EveryFailureShowsOnTheScreenWithTheTextKept)
{
    // An answer from the server that says no is shown in an alert, while a lost connection gives a
    // toast. In each pair of fields the unused one is empty, and the loop chooses its check by
    // that.
    const struct {
        const char* name;
        const char* command;
        Json reply; // null: the connection closes
        std::pair<std::string, std::string> alert; // empty: a toast
        const char* toast;
    } cases[] = {
        {"refused", "updateUserNickName", Json{{"ret", 0}, {"msg", "昵称含有敏感词"}},
            {"昵称修改失败!", "昵称含有敏感词"}, ""},
        {"no binding", "qryUcenterBindUserInfo", Json{{"ret", 1}, {"data", nullptr}},
            {"昵称修改", "昵称修改失败"}, ""},
        {"transport", "updateUserNickName", Json(), {}, "通讯失败"},
        {"binding transport", "qryUcenterBindUserInfo", Json(), {}, "通讯失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both commands get their good replies back first, so the row's own command is the one
        // that fails and the previous row's failure is gone.
        userCenter.on("updateUserNickName", Json{{"ret", 1}, {"msg", "修改成功"}});
        userCenter.on("qryUcenterBindUserInfo", Json{{"ret", 1}, {"data", Json::array({{{"user_id", "u-9"}}})}});
        // Here a null reply as a whole stands for a closed connection. The row "no binding" is not
        // such a case: its reply is an object in which "data" is null.
        if (c.reply.is_null())
            userCenter.on(c.command, [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
        else
            userCenter.on(c.command, c.reply);
        UiDriver ui = open(false);
        submit(ui, "新昵称");
        settle();
        if (*c.toast) {
            EXPECT_TRUE(ui.showsOverlayText(c.toast));
        } else {
            EXPECT_EQ(answer(ui), c.alert);
        }
        EXPECT_TRUE(presented());
        EXPECT_EQ(screen->userNameTextField()->text(), "新昵称");
        EXPECT_EQ(stored("NICKNAME"), "<null>");
        // The change must be marked as over, or the next submit would be ignored as a second one.
        EXPECT_FALSE(screen->isChanging());
        // A failure leaves the screen up, so it is taken down here before the next row presents
        // its own.
        navigation->dismissViewController(false);
    }
}

TEST_F(NickNameTest, AnEmptyOrUnchangedNicknameIsRefusedOnTheSpot)
{
    UiDriver ui = open(false, "旧昵称");
    // What is typed does not look like the hint.
    const auto typed = screen->userNameTextField()->textColor();
    // The sum of the three colour parts runs from 0 for black to 3 for white, so 1.5 is the middle
    // and a light grey lies above it.
    EXPECT_LT(typed.red() + typed.green() + typed.blue(), 1.5) << "typed text darker than the light grey hint";
    // The second text equals the name the screen was opened with, which makes it the unchanged
    // case.
    for (const auto& [text, message] :
        {std::pair{"", "新昵称不能为空！"}, std::pair{"旧昵称", "新昵称不能和旧昵称一样"}}) {
        submit(ui, text);
        EXPECT_TRUE(ui.showsOverlayText(message)) << message;
        ui.advance(2);
    }
    // A request sent in spite of the message would have arrived by the time this returns.
    settle();
    EXPECT_EQ(userCenter.commandCount(), 0u);
    EXPECT_TRUE(presented());
}

} // namespace
