// The sign-in screen as a person uses it, against the fake terminal, user
// centre, community platform and chat server: the field rules, the saved
// accounts, the account-kind switch, the version alert, and the interactive
// chain through to the main screen or to the message that ends it.
#include "AccountScreenFixture.h"

#include "account/FindPwdViewController.h"
#include "account/LoginPageViewController.h"
#include "shell/BadgeTabBarController.h"
#include "core/LoginerUtil.h"
#include "core/SDBManager.h"
#include "core/SUserDB.h"
#include "news/ZXMainViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "resources/EducationWebViewController.h"
#include "support/FakeChatServer.h"
#include "support/FakeCommunityServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Scripts every server so that, untouched, a sign-in succeeds all the way to the main screen with
// no service account bound. A test then replaces only the reply it is about, and a failure can be
// traced to that one step. The helpers below drive the real screen through taps and read back what
// it left behind: overlays, toasts, stored keys and saved accounts.
class LoginPageTest : public ScreenTest {
protected:
    testsupport::FakeCommunityServer community;
    testsupport::FakeChatServer chat;
    std::string log;
    // Counts refresh notifications through the observer added in SetUp. It runs on across the rows
    // of a table test, so such a test sets it back to zero itself.
    int refreshes = 0;
    platform::ObserverToken refreshToken;

    // Two table tests also call this by hand at the start of each row to bring back the successful
    // replies, so whatever is added here must bear being run several times on one fixture.
    void SetUp() override
    {
        // The saved accounts live in this test's home.
        SDBManager::defaultDBManager().close();
        chat.setToken("chat-token");
        terminal.on("login2", accountUserReply("teacher01"));
        terminal.on("getuserinfo", accountUserReply("teacher01"));
        Json counts = {{"result", 1}, {"desc", ""}};
        // Each counter is 1, so a stored "score_count" of "1" later shows that the counts were
        // fetched and kept, and a missing key shows that they were not.
        for (const char* key : {"score_count", "homework_count", "homemsg_count", "jobmsg_count",
                 "notice_count", "remark_count", "safemsg_count"})
            counts[key] = 1;
        terminal.on("getnoticenum", counts);
        userCenter.on("updateQlnPass", Json{{"ret", 1}, {"msg", ""}});
        userCenter.on("qryUcenterBindUserInfo",
            Json{{"ret", 1}, {"msg", ""}, {"token", "h-token"},
                {"data", Json::array({{{"user_id", "u-9"}}})}});
        // The user type comes as the string "3" here and as the number 3 in the login reply below,
        // so the sign-in has to cope with both forms.
        userCenter.on("qryUserInfo",
            Json{{"ret", 1}, {"msg", ""},
                {"data", {{"userId", "u-9"}, {"userType", "3"}, {"loginPass", "digest-9"}}}});
        userCenter.on("login",
            Json{{"ret", 1}, {"msg", ""},
                {"data", {{"token", "net-token"}, {"userId", "u-9"}, {"userType", 3}}}});
        userCenter.on(
            "queryQlnUserInfo", Json{{"ret", 1}, {"msg", ""}, {"userId", "bound01"}, {"passwd", "bound-pw"}});
        // Unbound is the default. A test that needs a bound service account calls bind again,
        // after SetUp, because this call would overwrite an earlier one.
        bind("");
        community.on("oauth/token", Json{{"access_token", "community-token"}, {"expires_in", "3600"}});
        community.on("api/account.getLoggedInUser", accountCommunityUser());
        community.on("api/userinfo.getuseridbyremoteid", Json{{"result", 1}, {"info", {{"userid", "3001"}}}});
        refreshToken = platform::NotificationCenter::defaultCenter().addObserver(
            "KEY_NOTIVICATION_REFRESH", [this](const auto&) { ++refreshes; });
        // Log text gathers in one string for the whole test and is not emptied between rows, so a
        // search for a secret covers the earlier rows too.
        platform::Log::setCapture(&log);
    }

    void TearDown() override
    {
        // The capture points at a member of this fixture. It has to be taken back before the
        // fixture is destroyed, or later log output would be written to a dead string.
        platform::Log::setCapture(nullptr);
        SDBManager::defaultDBManager().close();
    }

    // The binding reply; a top-level "passwd" (when not empty) binds a service account.
    void bind(const std::string& passwd)
    {
        // "isbind" is 1 in both variants; what differs between a bound and an unbound reply is the
        // top-level "passwd" alone.
        Json reply = {{"ret", 1}, {"msg", ""},
            {"data", Json::array({{{"isbind", 1}, {"open_id", "open-1"}, {"user_type", 1}}})}};
        // For an empty password the key is left out altogether, not sent as an empty string.
        if (!passwd.empty())
            reply["passwd"] = passwd;
        userCenter.on("getBindUserInfo", reply);
    }

    std::shared_ptr<LoginPageViewController> open()
    {
        auto screen = std::make_shared<LoginPageViewController>();
        show(screen);
        // The version check started by the screen may raise an alert, so the helper waits for its
        // end before a test looks at alerts or taps. It uses EXPECT because ASSERT can return only
        // from a void function, and this one returns the screen.
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->checkingVersion(); }));
        ui().runPending();
        return screen;
    }

    void type(platform::TextField& field, const std::string& text)
    {
        // insertText adds to what is there, and a saved account may already have filled the field,
        // so the field is emptied first. A failed ASSERT here leaves only this helper; the calling
        // test goes on.
        field.setText("");
        ASSERT_TRUE(ui().tap(field));
        field.insertText(text);
    }

    // Types the credentials, chooses the account kind and taps the sign-in button;
    // returns once the chain has ended.
    void signIn(
        LoginPageViewController& screen, const std::string& name, const std::string& password, bool service)
    {
        type(*screen.userName(), name);
        type(*screen.pwd(), password);
        // The button is a toggle, so it is tapped only when it shows the other kind; an
        // unconditional tap would turn a right setting into the wrong one.
        if (screen.SchoolPaperButton()->isSelected() != service) {
            ASSERT_TRUE(ui().tap(*screen.SchoolPaperButton()));
        }
        ASSERT_TRUE(ui().tap("登录"));
        // signingIn stays true while a side branch still waits, even after the main branch has
        // ended. Once it is false, the toasts of both can be compared.
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen.signingIn(); }));
        ui().runPending();
    }

    bool busy() const
    {
        // The label tells the sign-in overlay from other overlays, and isShowing leaves out one
        // that is still listed but no longer shown.
        for (const auto& overlay : ui().overlays())
            if (overlay->labelText() == "正在登录..." && overlay->isShowing())
                return true;
        return false;
    }

    // The texts of the toasts on the sign-in screen's own view (under the main
    // screen once it is pushed).
    static std::vector<std::string> toastsOn(LoginPageViewController& screen)
    {
        std::vector<std::string> texts;
        // Only text-mode HUDs count as toasts, which keeps the progress overlay out of the list.
        for (const auto& hud : platform::ProgressHud::allHUDsForView(*screen.view()))
            if (hud->mode() == platform::HudMode::Text)
                texts.push_back(hud->labelText());
        return texts;
    }

    bool onMainScreen() const
    {
        // This looks at the top of the navigation stack. After a headless sign-in the main screen
        // is the window's root instead, so that test checks the window and not this helper.
        return navigation
            && std::dynamic_pointer_cast<BadgeTabBarController>(navigation->topViewController());
    }

    static std::string stored(const std::string& key)
    {
        // A missing key reads as "<null>", which lets a test tell "never stored" from "stored as
        // an empty string".
        return platform::describe(platform::UserDefaults::standard().objectForKey(key));
    }

    static std::vector<SUser> saved()
    {
        // The list comes back newest first: an account saved last is expected at index 0.
        SUserDB db;
        db.createDataBase();
        return db.findWithUid("", 10000);
    }
};

// The two fields follow different rules. A name of spaces counts as blank, while a password of
// spaces is accepted and sent, so only the last row reaches the terminal.
TEST_F(LoginPageTest, BlankNameOrEmptyPasswordIsRefusedBeforeAnyRequest)
{
    struct Case {
        const char* name;
        const char* password;
        const char* message; // nullptr: the sign-in starts
    };
    for (const Case c : {Case{"", "pw", "用户名不能为空。"}, Case{"   ", "pw", "用户名不能为空。"},
             Case{"teacher01", "", "密码不能为空。"}, Case{"teacher01", "   ", nullptr}}) {
        SCOPED_TRACE(std::string("'") + c.name + "' / '" + c.password + "'");
        // clear() drops the recorded commands, so the counts below belong to this row alone.
        terminal.clear();
        // The reply is a refusal so that the accepted row also stays on this screen and ends with
        // an alert; its title then tells a refusal by the terminal from one by the field rules.
        terminal.on("login2", Json{{"result", 0}, {"desc", "密码错误"}});
        auto screen = open();
        signIn(*screen, c.name, c.password, true);
        auto alert = ui().topAlert();
        ASSERT_TRUE(alert);
        if (c.message) {
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), c.message);
            EXPECT_TRUE(terminal.commands("login2").empty());
        } else {
            EXPECT_EQ(alert->title(), "登录失败");
            EXPECT_EQ(terminal.commands("login2").size(), 1u);
        }
        EXPECT_FALSE(busy());
        ui().answerAlert(0);
    }
}

// The limit is applied to both fields and counts characters, not bytes.
TEST_F(LoginPageTest, TextBeyondThirtyCharactersIsCutWithAnAlert)
{
    auto screen = open();
    for (auto* field : {screen->userName().get(), screen->pwd().get()}) {
        type(*field, std::string(40, 'a'));
        EXPECT_EQ(field->text(), std::string(30, 'a'));
        auto alert = ui().topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->message(), "超过最大30字数不能输入了");
        ui().answerAlert("Ok");
        // Thirty characters in all are still accepted.
        type(*field, std::string(29, '6') + "七");
        // 29 digits and one Chinese character are 30 characters but 32 bytes in UTF-8. A limit
        // counted in bytes would cut this text and raise the alert.
        EXPECT_EQ(field->text(), std::string(29, '6') + "七");
        EXPECT_FALSE(ui().topAlert());
    }
}

TEST_F(LoginPageTest, TheAlertOfALimitHoldsTheKeysUntilItIsAnswered)
{
    auto screen = open();
    auto& field = *screen->userName();
    ASSERT_TRUE(ui().tap(field));
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // Exactly 30 keys fill the field without an alert; the limit is reached, not passed.
    ASSERT_TRUE(keyboard.type(std::string(30, 'a')));
    EXPECT_TRUE(ui().alerts().empty());
    // Three keys past the limit: the first is refused with the alert, which
    // then holds the keys; one alert for one refusal.
    keyboard.type("bcd");
    EXPECT_EQ(field.text(), std::string(30, 'a'));
    EXPECT_EQ(ui().alerts().size(), 1u);
    // What is typed while the alert shows edits nothing behind it.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(keyboard.deleteBackward());
    EXPECT_FALSE(keyboard.type("ABC"));
    EXPECT_FALSE(keyboard.paste("xyz"));
    // Marked text is the unfinished input of an input method. It must be held back like plain
    // keys, which is why markedText is checked to be empty below.
    EXPECT_FALSE(keyboard.setMarkedText("zhong", 5));
    EXPECT_FALSE(keyboard.pressReturn());
    EXPECT_EQ(field.text(), std::string(30, 'a'));
    EXPECT_EQ(keyboard.markedText(), "");
    EXPECT_EQ(ui().alerts().size(), 1u);
    ASSERT_TRUE(ui().answerAlert("Ok"));
    // Answered: the keys reach the field again.
    EXPECT_TRUE(keyboard.deleteBackward());
    // One deletion from 30 leaves 29. Had the five deletions tried under the alert got through, 24
    // would be left.
    EXPECT_EQ(field.text(), std::string(29, 'a'));
    // A paste of 35 characters is cut to the limit with one alert.
    field.setText("");
    // The paste reports success although only 30 of its 35 characters are kept; the return value
    // says that the field took the input, not that it took all of it.
    EXPECT_TRUE(keyboard.paste(std::string(35, 'p')));
    EXPECT_EQ(field.text(), std::string(30, 'p'));
    EXPECT_EQ(ui().alerts().size(), 1u);
    ui().answerAlert("Ok");
    // In the middle of a full text a key is refused where it is typed: the
    // text's end stays, and so does the caret.
    field.setText(std::string(15, 'a') + std::string(15, 'b'));
    // The caret sits between the a's and the b's. Inserting "Z" and then cutting the end would
    // lose the last b, so the unchanged text shows that the new key is what gets refused.
    field.setSelectedRange({15, 0});
    keyboard.type("Z");
    EXPECT_EQ(field.text(), std::string(15, 'a') + std::string(15, 'b'));
    EXPECT_EQ(field.selectedRange().location, 15u);
    ui().answerAlert("Ok");
    // With room for two, a paste in the middle keeps its first two there.
    field.setText(std::string(14, 'a') + std::string(14, 'b'));
    field.setSelectedRange({14, 0});
    keyboard.paste("xyz");
    // 28 characters leave room for two, so "xyz" becomes "xy" and the result is 14 + 2 + 14 = 30.
    // The b's after the caret stay whole.
    EXPECT_EQ(field.text(), std::string(14, 'a') + "xy" + std::string(14, 'b'));
    EXPECT_EQ(ui().alerts().size(), 1u);
    ui().answerAlert("Ok");
}

TEST_F(LoginPageTest, ReturnMovesToThePasswordAndThenSignsIn)
{
    auto screen = open();
    ASSERT_TRUE(ui().tap(*screen->userName()));
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    ASSERT_TRUE(keyboard.type("teacher01"));
    keyboard.pressReturn();
    EXPECT_EQ(screen->userName()->text(), "teacher01");
    // Return in the name field only moves the focus; the sign-in starts with Return in the
    // password field.
    EXPECT_TRUE(screen->pwd()->isFirstResponder());
    ASSERT_TRUE(keyboard.type("typed-pw"));
    keyboard.pressReturn();
    EXPECT_EQ(screen->pwd()->text(), "typed-pw");
    EXPECT_FALSE(screen->pwd()->isFirstResponder());
    // The overlay is up as soon as the key is handled, before the main loop has been waited on for
    // a reply.
    EXPECT_TRUE(busy());
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->signingIn(); }));
    // The switch was not touched and starts on the internet account, so the request goes to the
    // user centre's "login" and not to the terminal's "login2".
    EXPECT_EQ(userCenter.commands("login").size(), 1u);
}

TEST_F(LoginPageTest, SavedAccountsKeepBothPasswordsAndAreChosenOrDeleted)
{
    auto screen = open();
    // No saved account: the list button does nothing.
    ASSERT_TRUE(ui().tap("▼"));
    // With nothing saved, no popup object is made at all, so alert() is still null and must be
    // tested before use.
    EXPECT_FALSE(screen->alert());

    // The same login name once per account kind, then another name.
    signIn(*screen, "teacher01", "svc-pw", true);
    EXPECT_TRUE(onMainScreen());
    navigation->popToRootViewController(false);
    signIn(*screen, "teacher01", "net-pw", false);
    navigation->popToRootViewController(false);
    signIn(*screen, "parent01", "p-pw", true);
    navigation->popToRootViewController(false);
    auto rows = saved();
    // Three sign-ins give two rows, because teacher01 is one row for both kinds: the service
    // password goes to desc and the internet password to desc_net. parent01 signed in last and
    // therefore comes first.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "parent01");
    EXPECT_EQ(rows[1].name, "teacher01");
    EXPECT_EQ(rows[1].desc, "svc-pw");
    EXPECT_EQ(rows[1].desc_net, "net-pw");
    EXPECT_EQ(rows[1].isSavePwd, "yes");

    // Choosing fills the password of the kind the switch shows.
    ASSERT_TRUE(ui().tap("▼"));
    ASSERT_TRUE(screen->alert() && screen->alert()->isShown());
    // Row 1 is teacher01. The last sign-in left the switch on the service account, so "svc-pw" is
    // filled first, and turning the switch brings "net-pw" from the same saved row.
    screen->alert()->didSelectRowAtIndexPath(
        *screen->alert()->tableView(), platform::IndexPath::forRow(1, 0));
    EXPECT_EQ(screen->userName()->text(), "teacher01");
    EXPECT_EQ(screen->pwd()->text(), "svc-pw");
    ASSERT_TRUE(ui().tap(*screen->SchoolPaperButton()));
    EXPECT_EQ(screen->pwd()->text(), "net-pw");
    EXPECT_EQ(screen->userName()->placeholder(), "请输入互联网账户");
    ASSERT_TRUE(ui().tap(*screen->SchoolPaperButton()));
    EXPECT_EQ(screen->userName()->placeholder(), "请输入星桥学苑账户");

    // Deleting asks first; "取消" keeps the account, "确定" closes the list and deletes it.
    for (const char* answer : {"取消", "确定"}) {
        ASSERT_TRUE(ui().tap("▼"));
        // The popup is held in a local pointer so that it can still be asked whether it is shown
        // after the answer has closed it.
        auto popup = screen->alert();
        ASSERT_TRUE(popup && popup->isShown());
        auto cell = popup->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0));
        ASSERT_TRUE(cell && cell->accessoryView());
        ASSERT_TRUE(ui().tap(*cell->accessoryView()));
        auto confirm = ui().topAlert();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->title(), "删除账号");
        EXPECT_EQ(confirm->message(), "您确定要删除当前账号吗?");
        ui().answerAlert(answer);
        if (std::string(answer) == "取消") {
            EXPECT_EQ(saved().size(), 2u);
            // A cancelled deletion leaves the list open, so it is closed by hand before the next
            // round taps the list button again.
            popup->dismiss();
        } else {
            EXPECT_FALSE(popup->isShown());
            ASSERT_EQ(saved().size(), 1u);
            EXPECT_EQ(saved()[0].name, "teacher01");
        }
    }
}

TEST_F(LoginPageTest, LoadFillsTheNewestSavedAccount)
{
    {
        SUserDB db;
        db.createDataBase();
        db.saveUser(SUser{"", "old01", "old-svc", "old-net", "yes"});
        // new01 is saved last and so is the newest. Both passwords differ, which shows which of
        // the two the screen picked.
        db.saveUser(SUser{"", "new01", "new-svc", "new-net", "yes"});
    }
    auto screen = open();
    EXPECT_EQ(screen->userName()->text(), "new01");
    // The switch starts on the internet account.
    EXPECT_FALSE(screen->SchoolPaperButton()->isSelected());
    EXPECT_EQ(screen->pwd()->text(), "new-net");
}

TEST_F(LoginPageTest, TheButtonsOpenRegistrationRecoveryNewsAndThePartnerPage)
{
    struct Case {
        const char* button;
        bool service;
        int num; // of the presented form; -1: not the form
    };
    // Registration opens the same form for both kinds of account, while a forgotten password leads
    // to a different reset for each, chosen by the switch at the moment of the tap.
    for (const Case c :
        {Case{"注册", false, FindPwdViewController::kRegister},
            Case{"注册", true, FindPwdViewController::kRegister},
            Case{"忘记密码", false, FindPwdViewController::kInternetReset},
            Case{"忘记密码", true, FindPwdViewController::kServiceReset}}) {
        SCOPED_TRACE(std::string(c.button) + (c.service ? " service" : " internet"));
        auto screen = open();
        if (c.service) {
            ASSERT_TRUE(ui().tap(*screen->SchoolPaperButton()));
        }
        ASSERT_TRUE(ui().tap(c.button));
        // The form is presented inside a navigation controller of its own, so the controller is
        // unwrapped first and the form is its top screen.
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(
            navigation->presentedViewController());
        ASSERT_TRUE(nav);
        auto form = std::dynamic_pointer_cast<FindPwdViewController>(nav->topViewController());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->num(), c.num);
    }
    auto screen = open();
    ASSERT_TRUE(ui().tap("教育资讯"));
    auto nav
        = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(nav);
    auto news = std::dynamic_pointer_cast<ZXMainViewController>(nav->topViewController());
    ASSERT_TRUE(news);
    EXPECT_TRUE(news->isPresent());
    // The presented news screen must be gone, with its animation finished, before the button
    // beneath it can be tapped. The partner page is pushed on the screen's own navigation instead,
    // hence the different check at the end.
    navigation->dismissViewController(false);
    ui().finishAnimations();
    ASSERT_TRUE(ui().tap("合作伙伴"));
    ui().finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<EducationWebViewController>(navigation->topViewController()));
}

TEST_F(LoginPageTest, TheVersionAlertOffersNewerVersionsAndAForcedUpdateEndsTheProcess)
{
    struct Case {
        long long code;
        bool force;
        int answer;
        bool alert;
    };
    // The first two rows fix the boundary: 144800 counts as not newer and raises nothing, 144801
    // is offered. The forced version is tried with both answers.
    for (const Case c : {Case{144800, false, 0, false}, Case{144801, false, 0, true},
             Case{144801, false, 1, true}, Case{144900, true, 1, true}, Case{144900, true, 0, true}}) {
        SCOPED_TRACE(
            std::to_string(c.code) + (c.force ? " forced" : "") + " answer " + std::to_string(c.answer));
        auto& app = platform::Application::sharedApplication();
        // The opened URLs and the exit status are kept by the shared application object, so they
        // are cleared or a row would see those of the row before.
        app.reset();
        terminal.on("uploadversion",
            Json{{"result", "1"}, {"version", "2.0"}, {"url", "http://get/new"}, {"versionCode", c.code},
                {"forceUpdate", c.force}});
        auto screen = open();
        auto alert = ui().topAlert();
        ASSERT_EQ(bool(alert), c.alert);
        if (!alert)
            continue;
        EXPECT_EQ(alert->title(), "更新");
        EXPECT_EQ(alert->message(), "是否要更新到最新版本?");
        ui().answerAlert(c.answer);
        // Answer 0 opens the download address and answer 1 opens nothing.
        EXPECT_EQ(app.openedURLs(),
            c.answer == 0 ? std::vector<std::string>{"http://get/new"} : std::vector<std::string>{});
        // A forced update ends the process with status 0 whichever button is pressed: answer 1 on
        // 144900 opens no address and still exits. An optional update leaves no exit status with
        // either answer.
        EXPECT_EQ(app.exitStatus(), c.force ? std::optional<int>(0) : std::nullopt);
    }
}

TEST_F(LoginPageTest, AWebSocketLoginStoresReadmeAndOpensNoPager)
{
    auto screen = open();
    // Starting from "0" makes sure that the "1" read later was written in response to the
    // notification.
    platform::UserDefaults::standard().setString("readme", "0");
    platform::NotificationCenter::defaultCenter().post("kWebSocketLogin");
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->checkingVersion(); }));
    ui().runPending();
    ui().finishAnimations();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("readme"), "1");
    // The store kept "1", so the read-me pager stays shut.
    EXPECT_EQ(ui().modalStack().size(), 1u);
}

TEST_F(LoginPageTest, EachAccountKindBoundOrNotReachesTheMainScreen)
{
    struct Case {
        bool service;
        const char* passwd; // top-level "passwd" of the binding reply
        bool bound;
    };
    // A "passwd" in the reply is not enough to be bound: "x" with a service account is expected to
    // behave like no password at all.
    for (const Case c : {Case{true, "", false}, Case{true, "x", false}, Case{true, "bound-pw", true},
             Case{false, "", false}, Case{false, "bound-pw", true}}) {
        SCOPED_TRACE(std::string(c.service ? "service" : "internet") + " passwd '" + c.passwd + "'");
        // Only the recorded commands go; the replies scripted in SetUp must survive clear(),
        // because "login2" is not scripted again here.
        terminal.clear();
        userCenter.clear();
        // The community and chat records are not cleared between rows, so the counts before the
        // sign-in are kept and only the difference is compared.
        const size_t communitySignIns = community.calls("oauth/token").size();
        // A count stored by the bound third row would otherwise still be there in the unbound
        // fourth row, which expects none.
        platform::UserDefaults::standard().removeObjectForKey("score_count");
        bind(c.passwd);
        refreshes = 0;
        const size_t chatLogins = chat.frames("login").size();
        auto screen = open();
        signIn(*screen, "teacher01", "typed-pw", c.service);
        if (c.bound) {
            // The chat login may come after the sign-in chain has ended, so signIn returning is
            // not enough and it is awaited separately.
            ASSERT_TRUE(MainLoopWait::until([&] { return chat.frames("login").size() > chatLogins; }));
        }

        EXPECT_TRUE(onMainScreen());
        EXPECT_FALSE(busy());
        EXPECT_TRUE(ui().alerts().empty());
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("KEY_ISLOGINED"));
        EXPECT_EQ(stored("KEY_ISINTERNET"), c.service ? "0" : "1");
        EXPECT_EQ(stored("KEY_ISBINDING_SCHOOLPAPER"), c.bound ? "1" : "0");
        EXPECT_EQ(stored("KEY_loginName_NOW"), "teacher01");
        EXPECT_EQ(LoginerUtil::passwordNow(), "typed-pw");
        // The bound sign-in goes to the bound account; an unbound one leaves its name empty.
        EXPECT_EQ(stored("userId_qln"), c.bound ? "bound01" : "");
        // A service sign-in sends one "login2" and a bound account adds one: service unbound 1,
        // service bound 2, internet unbound 0, internet bound 1.
        EXPECT_EQ(terminal.commands("login2").size(), size_t(c.service) + size_t(c.bound));
        if (c.bound) {
            EXPECT_EQ(terminal.commands("login2").back().field("username"), "bound01");
        }
        EXPECT_EQ(community.calls("oauth/token").size() - communitySignIns, c.bound ? 1u : 0u);
        EXPECT_EQ(stored("score_count"), c.bound ? "1" : "<null>");
        if (!c.service && !c.bound) {
            EXPECT_EQ(LoginerUtil::secretForKey("accessToken"), "net-token");
        }
        // The sign-in screen posts no refresh of its own.
        EXPECT_EQ(refreshes, 0);
        const auto rows = saved();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(c.service ? rows[0].desc : rows[0].desc_net, "typed-pw");
        // Secrets stay out of the user-defaults store and the console.
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"KEY_PWD_NOW", "accessToken", "accessToken_net", "login_password",
                 "passwd_qln", "loginPass_md5"})
            EXPECT_FALSE(defaults.hasKey(key)) << key;
        for (const char* secret : {"typed-pw", "bound-pw", "net-token", "svc-token", "digest-9"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        SUserDB db;
        // The next row must find no saved account, or a password kept from this row could satisfy
        // its check of the saved list.
        db.deleteUserWithName("teacher01");
    }
}

TEST_F(LoginPageTest, EveryEndOfTheChainLeavesTheScreenIdleWithItsMessage)
{
    const Json refusedCentre = {{"ret", 0}, {"msg", "拒绝"}};
    const Json refusedTerminal = {{"result", 0}, {"desc", "拒绝"}};
    const Json cut; // null: the connection closes without a reply
    struct Case {
        const char* name;
        bool service;
        const char* bindPasswd;
        char server; // 't'erminal, user 'c'entre, co'm'munity
        const char* command;
        Json reply;
        const char* alert; // "登录失败" message, or nullptr
        const char* toast; // or nullptr
        bool mainScreen;
    };
    const char* noNetwork = "通讯失败，请检查网络是否正常！";
    // Each row breaks one step. Failures in side steps, such as the password copy or the unread
    // counts, still reach the main screen with a toast; failures in the main chain keep the
    // sign-in screen. Where both alert and toast are nullptr, the row checks that neither appears.
    const std::vector<Case> cases = {
        {"login2 refused", true, "", 't', "login2", refusedTerminal, "拒绝", nullptr, false},
        {"login2 unreachable", true, "", 't', "login2", cut, nullptr, noNetwork, false},
        {"updateQlnPass refused", true, "", 'c', "updateQlnPass", refusedCentre, nullptr,
            "登录社区前新增账号同步失败!", true},
        {"updateQlnPass unreachable", true, "", 'c', "updateQlnPass", cut, nullptr, "通讯失败", true},
        {"qryUcenterBindUserInfo refused", true, "", 'c', "qryUcenterBindUserInfo", refusedCentre, nullptr,
            "通过青澜账号查询互联网用户信息失败", true},
        {"unread counts unreachable", true, "", 't', "getnoticenum", cut, nullptr, "通讯失败", true},
        {"qryUserInfo refused", true, "", 'c', "qryUserInfo", refusedCentre, nullptr,
            "获取互联网用户信息失败", false},
        {"qryUserInfo without data", true, "", 'c', "qryUserInfo", Json{{"ret", 1}, {"data", nullptr}},
            nullptr, nullptr, false},
        {"qryUserInfo unreachable", true, "", 'c', "qryUserInfo", cut, nullptr, nullptr, false},
        {"digest login refused", true, "", 'c', "login", refusedCentre, nullptr, "青澜登录后互联网登录失败",
            false},
        {"internet login refused", false, "", 'c', "login", refusedCentre, "拒绝", nullptr, false},
        {"internet login unreachable", false, "", 'c', "login", cut, nullptr, noNetwork, false},
        {"getBindUserInfo refused", false, "", 'c', "getBindUserInfo", refusedCentre, nullptr, "查询失败",
            false},
        {"getBindUserInfo unreachable", false, "", 'c', "getBindUserInfo", cut, nullptr, noNetwork, false},
        {"queryQlnUserInfo refused", false, "bound-pw", 'c', "queryQlnUserInfo", refusedCentre, nullptr,
            nullptr, false},
        {"bound login2 refused", false, "bound-pw", 't', "login2", refusedTerminal, "拒绝", nullptr, false},
        {"bound login2 unreachable", false, "bound-pw", 't', "login2", cut, nullptr, noNetwork, false},
        {"getuserinfo unreachable", false, "bound-pw", 't', "getuserinfo", cut, nullptr, nullptr, false},
        {"community sign-in fails", false, "bound-pw", 'm', "oauth/token", cut, "获取用户信息失败", nullptr,
            false},
        {"community id refused", false, "bound-pw", 'm', "api/userinfo.getuseridbyremoteid",
            Json{{"result", 0}}, nullptr, "获取社区id失败", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row replaces one reply, so the replies are set back first; otherwise the failure of
        // the previous row would still be in force. bind has to follow, since SetUp itself binds
        // nothing.
        SetUp();
        bind(c.bindPasswd);
        if (c.server == 'm') {
            if (c.reply.is_null())
                community.on(c.command, [](const auto&) { return LoopbackReply::closeConnection(); });
            else
                community.on(c.command, c.reply);
        } else {
            // The casts give both branches the common base type; without them the conditional
            // would have two unrelated types and not compile.
            auto& server = c.server == 'c' ? static_cast<testsupport::FakeCommandServer&>(userCenter)
                                           : static_cast<testsupport::FakeCommandServer&>(terminal);
            // Only a reply that is null as a whole means a closed connection. The "qryUserInfo
            // without data" row has a null inside an object, so it is sent as a normal reply.
            if (c.reply.is_null())
                server.on(c.command, [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
            else
                server.on(c.command, c.reply);
        }
        auto screen = open();
        signIn(*screen, "teacher01", "typed-pw", c.service);
        EXPECT_FALSE(busy());
        EXPECT_EQ(onMainScreen(), c.mainScreen);
        auto alert = ui().topAlert();
        if (c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "登录失败");
            EXPECT_EQ(alert->message(), c.alert);
            ui().answerAlert("确定");
        } else {
            EXPECT_FALSE(alert);
        }
        // The whole list is compared, so a second toast or an unexpected one fails the row just as
        // a missing one does.
        EXPECT_EQ(
            toastsOn(*screen), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        ui().advance(2);
    }
}

// A list where the reply object belongs reads as a refusal without a message:
// the screen stays, idle, with the failure alert.
TEST_F(LoginPageTest, AListAsTheInternetSignInReplyEndsOnTheScreenWithTheFailureAlert)
{
    // Neither list has a "ret" to read, one being empty and the other holding a bare number, so a
    // lookup by key must not assume an object.
    for (const Json& reply : {Json::array(), Json::array({0})}) {
        SCOPED_TRACE(reply.dump());
        SetUp();
        userCenter.on("login", reply);
        auto screen = open();
        signIn(*screen, "13800000001", "typed-pw", false);
        EXPECT_FALSE(busy());
        EXPECT_FALSE(onMainScreen());
        auto alert = ui().topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "登录失败");
        ui().answerAlert("确定");
        ui().advance(2);
    }
}

TEST_F(LoginPageTest, ASecondPressWhileTheChainRunsIsIgnored)
{
    auto screen = open();
    // The steps are written out because signIn waits for the end of the chain, and this test has
    // to act while it is still running.
    type(*screen->userName(), "teacher01");
    type(*screen->pwd(), "typed-pw");
    ASSERT_TRUE(ui().tap(*screen->SchoolPaperButton()));
    // The overlay would stop the second tap; a direct second press must also be ignored.
    ASSERT_TRUE(ui().tap("登录"));
    EXPECT_TRUE(busy());
    screen->login();
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->signingIn(); }));
    // With no account bound a complete chain sends exactly one "login2", so a second would have to
    // come from the second press.
    EXPECT_EQ(terminal.commands("login2").size(), 1u);
    EXPECT_TRUE(onMainScreen());
}

// The main branch failed while the password copy (a side branch) still waits:
// a press shows the busy overlay instead of doing nothing, and starts nothing.
TEST_F(LoginPageTest, APressWhileASideBranchRunsShowsTheScreenBusy)
{
    // A reply that never comes keeps the side branch open, and with it signingIn, while the
    // refused "qryUserInfo" ends the main branch and takes the overlay away.
    userCenter.on("updateQlnPass", [](const ServiceCommand&) { return LoopbackReply::silence(); });
    userCenter.on("qryUserInfo", Json{{"ret", 0}, {"msg", "拒绝"}});
    auto screen = open();
    type(*screen->userName(), "teacher01");
    type(*screen->pwd(), "typed-pw");
    ASSERT_TRUE(ui().tap(*screen->SchoolPaperButton()));
    ASSERT_TRUE(ui().tap("登录"));
    // The wait is for the overlay to go, not for signingIn, which cannot become false while the
    // password copy is unanswered.
    ASSERT_TRUE(MainLoopWait::until([&] { return !busy(); }));
    ASSERT_TRUE(screen->signingIn());
    // The failure's toast lies over the button: the press comes as the button's action.
    screen->login();
    EXPECT_TRUE(busy());
    EXPECT_EQ(terminal.commands("login2").size(), 1u);
}

TEST_F(LoginPageTest, AnAccountSwitchSignsInHeadlessWithTheServiceAccount)
{
    bind("bound-pw");
    // The visible screen is left on the internet account, so a service sign-in below can only come
    // from the values given to the headless one.
    open(); // the switch shows the internet account
    std::weak_ptr<LoginPageViewController> weak;
    {
        // The block drops the test's only owning pointer right after login(), so from then on only
        // the running chain can keep the screen alive.
        auto headless = std::make_shared<LoginPageViewController>();
        headless->loginName = "teacher02";
        headless->loginPwd = "switch-pw";
        headless->isb = true;
        headless->login();
        weak = headless;
    }
    // The screen that was never shown lives while its chain runs, and no longer.
    EXPECT_FALSE(weak.expired());
    // The end of the chain is seen by the object's disappearance; holding a pointer to ask
    // signingIn would itself keep it alive and spoil the check.
    ASSERT_TRUE(MainLoopWait::until([&] { return weak.expired(); }));
    const auto logins = terminal.commands("login2");
    // One "login2" for the account itself and one for the bound sign-in. Unlike a sign-in from the
    // visible screen, whose second one goes to "bound01", both here carry "teacher02".
    ASSERT_EQ(logins.size(), 2u);
    // Both the first and the bound sign-in use the credentials it was given.
    for (const auto& command : logins)
        EXPECT_EQ(command.field("username"), "teacher02");
    EXPECT_EQ(community.calls("oauth/token").size(), 1u);
    // With no navigation of its own to push on, the headless sign-in leaves the main screen as the
    // window's root.
    EXPECT_TRUE(std::dynamic_pointer_cast<BadgeTabBarController>(window->rootViewController()));
    const auto rows = saved();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].desc, "switch-pw");
}

} // namespace
