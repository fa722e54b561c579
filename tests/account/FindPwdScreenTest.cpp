// The registration and password-recovery form as a person uses it, in its three
// modes, against the fake terminal and user centre on the driven clock: the
// fields and commands of each mode, the code button's countdown, the field
// checks, the messages, refusals and transport failures (every end leaves the
// screen idle), and no password in the console log.
#include "account/FindPwdViewController.h"
#include "core/LoginerUtil.h"
#include "core/PhoneToken.h"
#include "core/QLNEncrypt.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Drives the registration and password-recovery form by taps and keyboard input, then checks what
// two fake servers received and what the window shows. The service-account reset talks to the
// terminal; the phone-number reset and registration both talk to the user centre. Each test opens
// a form, fills it, and presses a button through a helper that waits for the request to end.
// Fields, host and servers belong to the fixture, so loops over the modes dismiss the form, let
// toasts expire and, where commands are counted, clear the servers between rounds.
constexpr int kService = FindPwdViewController::kServiceReset;
constexpr int kInternet = FindPwdViewController::kInternetReset;
constexpr int kRegister = FindPwdViewController::kRegister;

// Both command tables are indexed by modeIndex(), in the order service, internet, register. The
// last two modes share sendSMSCode and differ in its smsType field.
const char* const kCodeCommand[] = {"getdentify", "sendSMSCode", "sendSMSCode"};
const char* const kSubmitCommand[] = {"send_pwd", "resetPassword", "register"};

// Any number other than the two resets falls through to 2, the registration entry.
int modeIndex(int num)
{
    return num == kService ? 0 : num == kInternet ? 1 : 2;
}

class FindPwdTest : public ScreenTest {
protected:
    // Default replies are successes; a test that needs another answer calls on() again for the
    // same command. The terminal answers with result and desc, the user centre with ret and msg.
    void SetUp() override
    {
        // The success code is a string here and a number for send_pwd below, so the default path
        // covers both forms.
        terminal.on("getdentify", Json{{"result", "1"}, {"desc", "验证码已发送"}});
        terminal.on("send_pwd", Json{{"result", 1}, {"desc", "密码已重置"}});
        userCenter.on("sendSMSCode", Json{{"ret", 1}, {"msg", "验证码已发送"}, {"desc", "验证码已发送"}});
        userCenter.on("resetPassword", Json{{"ret", 1}, {"msg", "密码已重置"}, {"data", Json::object()}});
        userCenter.on("register", Json{{"ret", 1}, {"msg", "注册成功"}, {"data", Json::object()}});
    }

    // The form presented modally in its own navigation controller over a host,
    // as the sign-in screen presents it.
    UiDriver open(int num)
    {
        // Each call replaces host and screen, so the helpers below act on the form opened last.
        host = std::make_shared<platform::ViewController>();
        UiDriver ui = show(host);
        screen = std::make_shared<FindPwdViewController>();
        screen->setNum(num);
        // Presented without animation, so a layout pass is enough before the first tap.
        host->presentViewController(std::make_shared<platform::NavigationController>(screen), false);
        ui.layout();
        return ui;
    }

    // Tests ask this before dismissing a form that a successful submit may already have closed.
    bool presented() const { return navigation->presentedViewController() != nullptr; }

    // The keyboard types into whichever field has the focus, so the tap has to come first. A
    // failed ASSERT leaves this helper but not the test that called it.
    void type(UiDriver& ui, const std::shared_ptr<platform::TextField>& field, const std::string& text)
    {
        ASSERT_TRUE(ui.tap(*field)) << ui.dump();
        ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type(text));
    }

    // An empty argument leaves its field untouched instead of clearing it. A test can therefore
    // type the name first and pass "" here to keep it.
    void fillForm(UiDriver& ui, const std::string& name = "13900000011", const std::string& code = "123456",
        const std::string& password = "pa&ss 1", const std::string& confirmation = "pa&ss 1")
    {
        if (!name.empty())
            type(ui, screen->userNameTextField(), name);
        if (!code.empty())
            type(ui, screen->verifTextField(), code);
        if (!password.empty())
            type(ui, screen->newPassWordTextField(), password);
        if (!confirmation.empty())
            type(ui, screen->confirmTextField(), confirmation);
        // A tap beside the fields puts the keyboard away, uncovering the submit button.
        ui.tapAt({160, 84});
        // The submit button can be tapped once the keyboard's slide has run its full length on the
        // driven clock.
        ui.advance(platform::Keyboard::kAnimationDuration);
    }

    // Messages appear as overlays too, so the indeterminate mode is what tells a running request
    // from a toast.
    bool busy(const UiDriver& ui) const
    {
        for (auto& hud : ui.overlays())
            if (hud->mode() == platform::HudMode::Indeterminate)
                return true;
        return false;
    }

    // Taps and waits until the request's progress overlay is gone again.
    void press(UiDriver& ui, const std::shared_ptr<platform::Button>& button)
    {
        // Taken before the tap, so that the wait below can tell this request from earlier ones.
        // Both servers are summed because the helper doesn't know the mode.
        const size_t before = terminal.commandCount() + userCenter.commandCount();
        // A toast covers the window (and takes its touches) until it has gone.
        if (!ui.overlays().empty())
            ui.advance(1.5);
        ASSERT_TRUE(ui.tap(*button)) << ui.dump();
        // Checked straight after the tap, before the loop waits, so the form has to put its
        // progress overlay up within the tap itself.
        EXPECT_TRUE(busy(ui)) << "no progress overlay while the request runs";
        // Both conditions are needed: the overlay must be gone and a server must have recorded a
        // new command. Without the count, a tap that sent nothing would pass as a finished
        // request.
        EXPECT_TRUE(MainLoopWait::until([&] {
            return !busy(ui) && terminal.commandCount() + userCenter.commandCount() > before;
        })) << ui.dump();
    }

    std::string codeTitle() const { return screen->clickBtn()->currentTitle(); }
    bool codeEnabled() const { return screen->clickBtn()->isEnabled(); }

    // Sums both servers, so a command sent to the wrong one still counts when a test expects none.
    size_t sentCount() const { return terminal.commandCount() + userCenter.commandCount(); }

    // The cast gives both arms of the conditional the base type, so that the result is an lvalue
    // that can be returned by reference.
    testsupport::FakeCommandServer& serverOf(int num)
    {
        return num == kService ? static_cast<testsupport::FakeCommandServer&>(terminal) : userCenter;
    }

    // The presenter of the form; tests dismiss the form through it.
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<FindPwdViewController> screen;
};

} // namespace

TEST_F(FindPwdTest, EachModeShowsItsOwnLook)
{
    const struct {
        int num;
        const char* title;
        const char* header; // "" for none
        const char* placeholder;
        bool roleChooser;
        // The submit button sits 20 points lower in the mode that has the role chooser.
        double submitY;
    } cases[] = {
        {kService, "重置密码", "schoolReset.png", "请输入星桥学苑账号", true, 320},
        {kInternet, "重置密码", "internetReset.png", "请输入您的手机号", false, 300},
        {kRegister, "注册账号", "", "输入您的手机号码", false, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num);
        UiDriver ui = open(c.num);
        EXPECT_TRUE(ui.showing(c.title));
        EXPECT_EQ(screen->userNameTextField()->placeholder(), c.placeholder);
        EXPECT_EQ(ui.isOnScreen(*screen->isTeacher()), c.roleChooser);
        EXPECT_EQ(ui.isOnScreen(*screen->isParent()), c.roleChooser);
        EXPECT_EQ(ui.shows("我是家长"), c.roleChooser);
        EXPECT_EQ(screen->referBtn()->frame().y(), c.submitY);
        // An image counts as the header when its name matches and part of it is visible; one that
        // is merely in the view tree with no visible height doesn't.
        bool headerShown = false;
        for (auto& image : ui.allOfType<platform::ImageView>())
            if (image->image() && image->image()->name() == c.header && ui.visibleRect(*image).height() > 0)
                headerShown = true;
        // An empty name in the table means that no match is expected, as for registration.
        EXPECT_EQ(headerShown, std::string(c.header).size() > 0);
        EXPECT_EQ(codeTitle(), "点击获取验证码");
        EXPECT_TRUE(codeEnabled());
        host->dismissViewController(false);
    }
}

TEST_F(FindPwdTest, EachModeSendsItsCommandsWithTheTypedFields)
{
    for (int num : {kService, kInternet, kRegister}) {
        SCOPED_TRACE(num);
        // Internet reset and registration share the user centre. Without clearing, the
        // registration round would find four commands where two are expected.
        terminal.clear();
        userCenter.clear();
        UiDriver ui = open(num);
        fillForm(ui);
        press(ui, screen->clickBtn());
        press(ui, screen->referBtn());
        auto& server = serverOf(num);
        // An exact count, so a repeated or extra command fails here. It also guards the two index
        // accesses below.
        ASSERT_EQ(server.commandCount(), 2u);
        EXPECT_TRUE(server.problems().empty()) << ::testing::PrintToString(server.problems());
        auto code = server.commands()[0];
        auto submit = server.commands()[1];
        EXPECT_EQ(code.commandtype, kCodeCommand[modeIndex(num)]);
        EXPECT_EQ(submit.commandtype, kSubmitCommand[modeIndex(num)]);
        if (num == kService) {
            EXPECT_EQ(code.field("username"), "13900000011");
            EXPECT_EQ(submit.field("username"), "13900000011");
            EXPECT_EQ(submit.field("dentify"), "123456");
            EXPECT_EQ(submit.field("usertype"), "1"); // the teacher box starts selected
            // The terminal receives the password in a form that can be decrypted, so the test
            // decrypts it rather than comparing cipher text.
            auto clear = QLNEncrypt::decryptDES(submit.field("newpassword"));
            ASSERT_TRUE(clear);
            // The password has seven characters while DES works in blocks of eight bytes, so the
            // comparison stops after seven and ignores any padding.
            EXPECT_EQ(clear->substr(0, 7), "pa&ss 1");
        } else {
            EXPECT_EQ(code.field("account"), "13900000011");
            // One command serves both modes, and this field tells them apart: 3 for the reset, 2
            // for registration.
            EXPECT_EQ(code.field("smsType"), num == kInternet ? "3" : "2");
            EXPECT_EQ(submit.field("account"), "13900000011");
            EXPECT_EQ(submit.field("smsCode"), "123456");
            // Unlike the terminal, the user centre is sent the MD5 of the password.
            EXPECT_EQ(submit.field("password"), QLNEncrypt::QLNmd5("pa&ss 1"));
            // The role belongs to the service account, so neither spelling of the field may reach
            // the user centre.
            EXPECT_FALSE(submit.hasField("usertype"));
            EXPECT_FALSE(submit.hasField("userType"));
        }
        // Service reset and registration close themselves on success, while the internet reset
        // stays open, so the dismissal is conditional.
        if (presented())
            host->dismissViewController(false);
    }
}

TEST_F(FindPwdTest, TheParentBoxSendsUserTypeThreeAndOneBoxStaysSelected)
{
    UiDriver ui = open(kService);
    EXPECT_TRUE(screen->isTeacher()->isSelected());
    ASSERT_TRUE(ui.tap(*screen->isParent()));
    EXPECT_TRUE(screen->isParent()->isSelected());
    EXPECT_FALSE(screen->isTeacher()->isSelected());
    ASSERT_TRUE(ui.tap(*screen->isParent())); // the selected box again: nothing changes
    EXPECT_TRUE(screen->isParent()->isSelected());
    EXPECT_FALSE(screen->isTeacher()->isSelected());
    fillForm(ui);
    // No code was requested in this test: the form submits a typed code without insisting on a
    // request first.
    press(ui, screen->referBtn());
    EXPECT_EQ(terminal.lastCommand().field("usertype"), "3");
}

TEST_F(FindPwdTest, TheCodeButtonCountsDownAndCanAskAgain)
{
    for (int num : {kService, kInternet, kRegister}) {
        SCOPED_TRACE(num);
        UiDriver ui = open(num);
        type(ui, screen->userNameTextField(), "13900000011");
        press(ui, screen->clickBtn());
        if (num == kRegister) {
            // The registration countdown's first tick comes a second later.
            EXPECT_EQ(codeTitle(), "点击获取验证码");
            ui.advance(1);
        }
        EXPECT_EQ(codeTitle(), "(59秒)后重新发送");
        EXPECT_FALSE(codeEnabled());
        // With 59 showing, 58 more seconds bring the title to 1. The next second shows 0 with the
        // button still disabled, and the one after that frees it, 60 seconds after 59 first
        // appeared.
        ui.advance(58);
        EXPECT_EQ(codeTitle(), "(1秒)后重新发送");
        ui.advance(1);
        EXPECT_EQ(codeTitle(), "(0秒)后重新发送");
        EXPECT_FALSE(codeEnabled());
        ui.advance(1);
        EXPECT_EQ(codeTitle(), "重新获取验证码");
        EXPECT_TRUE(codeEnabled());
        // The remaining time is held as text, and it ends at "0" rather than empty.
        EXPECT_EQ(screen->sendMessageTime(), "0");

        // A second request starts a fresh countdown, one a second.
        press(ui, screen->clickBtn());
        if (num == kRegister)
            ui.advance(1);
        EXPECT_EQ(codeTitle(), "(59秒)后重新发送");
        // If the first countdown's timer were still running beside the new one, a single second
        // would take the title from 59 to 57.
        ui.advance(1);
        EXPECT_EQ(codeTitle(), "(58秒)后重新发送");
        // The two requests of this round. The servers are cleared at the end of the round because
        // the next mode may use the same command.
        EXPECT_EQ(serverOf(num).commands(kCodeCommand[modeIndex(num)]).size(), 2u);
        host->dismissViewController(false);
        terminal.clear();
        userCenter.clear();
    }
}

TEST_F(FindPwdTest, AnEmptyNameIsRefusedBeforeAnyCodeRequest)
{
    for (int num : {kService, kInternet, kRegister}) {
        SCOPED_TRACE(num);
        UiDriver ui = open(num);
        ASSERT_TRUE(ui.tap(*screen->clickBtn()));
        // Registration speaks of a phone number, the two resets of a user name.
        EXPECT_TRUE(ui.showsOverlayText(num == kRegister ? "手机号码不能为空" : "用户名不能为空"));
        // The refusal is made on the spot, with no request started and so no progress overlay.
        EXPECT_FALSE(busy(ui));
        ui.advance(2);
        EXPECT_TRUE(ui.overlayTexts().empty()) << "the toast leaves after a second";
        host->dismissViewController(false);
    }
    // Nothing is cleared inside the loop, so this covers all three modes at once.
    EXPECT_EQ(sentCount(), 0u);
}

TEST_F(FindPwdTest, SubmitChecksEachFieldInOrderBeforeSending)
{
    const struct {
        const char* name;
        const char* code;
        const char* password;
        const char* confirmation;
        // These messages end in a full-width exclamation mark, which the exact comparison below
        // requires.
        const char* message;
    } cases[] = {
        {"", "123456", "secret", "secret", "用户名不能为空！"},
        {"13900000011", "", "secret", "secret", "验证码不能为空！"},
        {"13900000011", "123456", "", "secret", "密码不能为空！"},
        {"13900000011", "123456", "secret", "", "确认密码不能为空！"},
        {"13900000011", "123456", "secret", "secreT", "密码和确认密码不相同！"},
        {"13900000011", "123456", "secret", "secret ", "密码和确认密码不相同！"},
        {"", "", "", "", "用户名不能为空！"},
    };
    // The first six rows each break one rule. The last leaves everything empty, and its single
    // message shows that the name is checked first. The rows with "secreT" and "secret " show that
    // the confirmation must match exactly, with no case folding or trimming.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        UiDriver ui = open(kInternet);
        fillForm(ui, c.name, c.code, c.password, c.confirmation);
        ASSERT_TRUE(ui.tap(*screen->referBtn()));
        // Comparing the whole list also proves that the form stops at the first failed check
        // instead of stacking messages.
        EXPECT_EQ(ui.overlayTexts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(busy(ui));
        ui.advance(2);
        host->dismissViewController(false);
    }
    EXPECT_EQ(sentCount(), 0u);
}

TEST_F(FindPwdTest, AnswersToTheCodeRequestShowTheirMessages)
{
    const struct {
        int num;
        Json reply;
        // The texts expected on screen. Two entries are the title and detail of a single message,
        // as in the internet reset's refusal.
        std::vector<std::string> toasts;
        bool counting;
    } cases[] = {
        {kService, {{"result", 1}, {"desc", "验证码已发送"}}, {"获取验证码成功!"}, true},
        {kService, {{"result", 0}, {"desc", "用户不存在"}}, {"用户不存在"}, false},
        {kInternet, {{"ret", 1}, {"msg", "短信已发出"}}, {"短信已发出"}, true},
        {kInternet, {{"ret", 0}, {"msg", "太频繁"}, {"desc", "请稍后再试"}}, {"获取验证码失败", "请稍后再试"},
            false},
        {kRegister, {{"ret", "1"}, {"msg", "短信已发出"}}, {"短信已发出"}, true},
        {kRegister, {{"ret", 0}, {"msg", "该手机号已注册"}}, {"该手机号已注册"}, false},
    };
    // Where the text comes from depends on the mode. The service reset has a fixed success text
    // and shows desc on refusal; the internet reset shows msg on success, and a fixed title with
    // desc on refusal; registration shows msg either way. The registration row with ret "1" checks
    // that a string is accepted as success.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        // Both servers get the row's reply under their own command, and the mode decides which one
        // is asked.
        terminal.on("getdentify", c.reply);
        userCenter.on("sendSMSCode", c.reply);
        UiDriver ui = open(c.num);
        type(ui, screen->userNameTextField(), "13900000011");
        press(ui, screen->clickBtn());
        // Read before the clock moves, since a toast leaves after about a second.
        EXPECT_EQ(ui.overlayTexts(), c.toasts);
        // One answer, one message: nothing drawn over another.
        EXPECT_EQ(ui.overlays().size() + ui.toasts().size(), 1u);
        // Gives registration its first tick, so the same check works for all modes.
        ui.advance(1);
        EXPECT_EQ(codeTitle() != "点击获取验证码", c.counting) << codeTitle();
        EXPECT_EQ(codeEnabled(), !c.counting);
        host->dismissViewController(false);
        // Toasts belong to the window and outlive the dismissed form, so they are given time to
        // leave before the next row.
        ui.advance(2);
    }
}

// A code request that was sent hands the phone a token, and the submit names
// it with the code (the phone's tries of the code are its own); one refused as
// too frequent hands none and leaves the code field open: the code an earlier
// request brought is typed after the refusal and sent.
TEST_F(FindPwdTest, TheTokenACodeRequestHandsGoesWithTheCodeAndARefusalLeavesTheCodeField)
{
    const std::string token = "a1b2c3d4e5f60718";
    const std::string tooSoon = "验证码发送过于频繁,请60秒后再试";
    for (int num : {kService, kInternet, kRegister})
        for (bool sent : {true, false}) {
            SCOPED_TRACE(std::string(kSubmitCommand[modeIndex(num)]) + (sent ? ", sent" : ", refused"));
            // The token is stored outside the form. Without removing it, the one from the sent
            // round would go out in the refused round, where none is expected.
            LoginerUtil::setSecret(PhoneToken::kKey, std::nullopt);
            terminal.clear();
            userCenter.clear();
            // The terminal hands the token at the top level of its reply, the user centre inside
            // data.
            terminal.on("getdentify",
                sent ? Json{{"result", 1}, {"desc", "验证码已发送"}, {"phone_token", token}}
                     : Json{{"result", 0}, {"desc", tooSoon}});
            userCenter.on("sendSMSCode",
                sent ? Json{{"ret", 1}, {"msg", "验证码已发送"}, {"desc", "验证码已发送"},
                    {"data", {{"phone_token", token}}}}
                     : Json{{"ret", 0}, {"msg", tooSoon}, {"desc", tooSoon}});
            UiDriver ui = open(num);
            type(ui, screen->userNameTextField(), "13900000011");
            press(ui, screen->clickBtn());
            ui.advance(2); // the request's toasts go
            // The empty name keeps the one typed before the code request.
            fillForm(ui, "", "123456");
            // The typed code really landed, so the field still took input after a refusal.
            EXPECT_EQ(screen->verifTextField()->text(), "123456");
            press(ui, screen->referBtn());
            auto& server = serverOf(num);
            ASSERT_EQ(server.commandCount(), 2u);
            const auto submit = server.commands()[1];
            EXPECT_EQ(submit.commandtype, kSubmitCommand[modeIndex(num)]);
            EXPECT_EQ(submit.field(num == kService ? "dentify" : "smsCode"), "123456");
            // After a refusal the submit carries no token value, yet it is still sent with its
            // code.
            EXPECT_EQ(submit.field("phone_token"), sent ? token : "");
            if (presented())
                host->dismissViewController(false);
            ui.advance(2);
        }
}

TEST_F(FindPwdTest, SubmitOutcomesCloseOrKeepTheForm)
{
    const struct {
        int num;
        Json reply;
        const char* toast;
        bool closes;
    } cases[] = {
        {kService, {{"result", "1"}, {"desc", "密码已重置"}}, "重置密码成功!", true},
        {kService, {{"result", 0}, {"desc", "验证码错误"}}, "验证码错误", false},
        {kInternet, {{"ret", 1}, {"msg", "密码已重置"}}, "密码已重置", false},
        {kInternet, {{"ret", 0}, {"msg", "验证码错误"}}, "验证码错误", false},
        {kRegister, {{"ret", 1}, {"msg", "好"}}, "注册成功", true},
        {kRegister, {{"ret", 0}, {"msg", "该手机号已注册"}}, "该手机号已注册", false},
    };
    // Success doesn't mean closing in each mode: the internet reset shows its message and stays
    // open. Registration ignores the server's wording, so a reply of "好" still shows "注册成功".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        terminal.on(kSubmitCommand[modeIndex(c.num)], c.reply);
        userCenter.on(kSubmitCommand[modeIndex(c.num)], c.reply);
        UiDriver ui = open(c.num);
        fillForm(ui);
        press(ui, screen->referBtn());
        // A closing form counts as presented until its animation has ended.
        ui.finishAnimations();
        EXPECT_EQ(presented(), !c.closes);
        // The toast is on the window, so it stays over the sign-in screen.
        EXPECT_EQ(ui.overlayTexts(), std::vector<std::string>{c.toast});
        // The successful internet reset takes this branch as well, so it keeps its fields just as
        // a refused form does.
        if (!c.closes) {
            // A refused form keeps what was typed, to be corrected.
            EXPECT_EQ(screen->verifTextField()->text(), "123456");
            EXPECT_EQ(screen->newPassWordTextField()->text(), "pa&ss 1");
            host->dismissViewController(false);
        }
        ui.advance(2);
    }
}

TEST_F(FindPwdTest, TransportFailuresLeaveTheFormIdle)
{
    for (int num : {kService, kInternet, kRegister}) {
        SCOPED_TRACE(num);
        // The two servers' modes word a transport failure differently.
        const std::string failure = num == kService ? "通讯失败" : "网络错误！";
        UiDriver ui = open(num);
        fillForm(ui);

        // The code request fails.
        serverOf(num).on(kCodeCommand[modeIndex(num)],
            [](auto&) { return LoopbackReply::text("<html>", "text/html", 500); });
        press(ui, screen->clickBtn());
        EXPECT_EQ(ui.overlayTexts(), std::vector<std::string>{failure});
        // A failed request starts no countdown, so the user can ask again at once.
        EXPECT_TRUE(codeEnabled());
        EXPECT_EQ(codeTitle(), "点击获取验证码");
        ui.advance(2);

        // A countdown runs, then the submit fails: the button is free again.
        serverOf(num).on(kCodeCommand[modeIndex(num)], Json{{"result", 1}, {"ret", 1}, {"msg", "ok"}});
        // The reply carries both result and ret, so the same object means success to either
        // server.
        press(ui, screen->clickBtn());
        // Long enough for the countdown to be running in all modes, including registration with
        // its later first tick, and for the toast to leave.
        ui.advance(5);
        EXPECT_FALSE(codeEnabled());
        // The connection closes without an answer, a different failure from the HTTP 500 used for
        // the code request.
        serverOf(num).on(
            kSubmitCommand[modeIndex(num)], [](auto&) { return LoopbackReply::closeConnection(); });
        press(ui, screen->referBtn());
        EXPECT_EQ(ui.overlayTexts(), std::vector<std::string>{failure});
        EXPECT_FALSE(busy(ui));
        EXPECT_TRUE(presented());
        if (num != kService) {
            // The user centre's modes stop the countdown on a failed submit.
            EXPECT_TRUE(codeEnabled());
            EXPECT_EQ(codeTitle(), "重新获取验证码");
            // A timer that survived the failure would overwrite the title within these seconds.
            ui.advance(3);
            EXPECT_EQ(codeTitle(), "重新获取验证码");
        }
        // And the form can be sent again.
        serverOf(num).on(
            kSubmitCommand[modeIndex(num)], Json{{"result", 0}, {"ret", 0}, {"msg", "x"}, {"desc", "x"}});
        // (The HTTP client may have tried the closed connection twice.)
        const size_t submits = serverOf(num).commands(kSubmitCommand[modeIndex(num)]).size();
        press(ui, screen->referBtn());
        // Counted from the total just before the press, so it holds however often the closed
        // connection was tried.
        EXPECT_EQ(serverOf(num).commands(kSubmitCommand[modeIndex(num)]).size(), submits + 1);
        host->dismissViewController(false);
        ui.advance(2);
    }
}

TEST_F(FindPwdTest, TheBackButtonClosesTheForm)
{
    UiDriver ui = open(kInternet);
    // The bar button item is not a view itself; the tap goes to its custom view.
    auto back = ui.topScreen()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    ASSERT_TRUE(ui.tap(*back->customView()));
    ui.finishAnimations();
    EXPECT_FALSE(presented());
}

TEST_F(FindPwdTest, NoPasswordReachesTheLog)
{
    std::string log;
    // The log writes into a local string, so capture has to be switched off before the test
    // returns. For that reason no ASSERT stands in the test body between the two setCapture calls.
    platform::Log::setCapture(&log);
    for (int num : {kService, kInternet, kRegister}) {
        UiDriver ui = open(num);
        fillForm(ui, "13900000011", "123456", "Clear7Secret", "Clear7Secret");
        press(ui, screen->referBtn());
        if (presented())
            host->dismissViewController(false);
    }
    platform::Log::setCapture(nullptr);
    // An empty log would make the searches below pass without proving anything.
    EXPECT_FALSE(log.empty());
    // Searched in the three forms the password takes: as typed, as the MD5 for the user centre,
    // and encrypted for the terminal.
    EXPECT_EQ(log.find("Clear7Secret"), std::string::npos);
    EXPECT_EQ(log.find(QLNEncrypt::QLNmd5("Clear7Secret")), std::string::npos);
    EXPECT_EQ(log.find(*QLNEncrypt::encodeDES("Clear7Secret")), std::string::npos);
}
