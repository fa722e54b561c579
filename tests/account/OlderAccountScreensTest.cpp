// The two account screens of an earlier design, which nothing opens: the
// password reset by verification code and the one-field nickname form.
#include "AccountScreenFixture.h"

#include "account/ResetPwdViewController.h"
#include "account/UserNameViewController.h"
#include "screenkit/ScreenRegistry.h"

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LabeledSwitch.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

using namespace hs;
using platform::Json;

namespace {

// Both replies count as success although "result" is a number in one and text in the other, so
// each test that gets an answer also covers one of the two shapes.
class OlderAccountScreensTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        terminal.on("getdentify", Json{{"result", 1}, {"desc", "验证码已发送"}});
        terminal.on("send_pwd", Json{{"result", "1"}, {"desc", "密码已重置"}});
    }
};

// The field checks run first, on one screen, and the two accepted submits then reuse what the last
// row left in the form.
TEST_F(OlderAccountScreensTest, TheResetChecksItsFieldsAndSendsTheTypeOfTheSwitch)
{
    auto screen = std::dynamic_pointer_cast<ResetPwdViewController>(
        ScreenRegistry::shared().make("ResetPwdViewController"));
    ASSERT_TRUE(screen);
    UiDriver ui = push(screen);
    // Each row spoils one thing, in the order the screen checks. The column "password" goes into
    // reNewPwd() and "repeated" into theNewPwd(): the row with an empty "repeated" expects the
    // message about the confirmation, so theNewPwd() is the confirmation field in spite of its
    // name.
    const struct {
        const char* name;
        const char* code;
        const char* password;
        const char* repeated;
        const char* message;
    } cases[] = {
        {"", "1", "a", "a", "用户名不能为空！"},
        {"parent01", "", "a", "a", "验证码不能为空！"},
        {"parent01", "1", "", "a", "新密码不能为空！"},
        {"parent01", "1", "a", "", "确认密码不能为空！"},
        {"parent01", "1", "a", "b", "新密码和确认密码不相同！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        screen->userName()->setText(c.name);
        screen->dentify()->setText(c.code);
        screen->reNewPwd()->setText(c.password);
        screen->theNewPwd()->setText(c.repeated);
        screen->resetPwd();
        EXPECT_TRUE(ui.showsOverlayText(c.message));
        // Gives the message time to go before the next row looks for its own.
        ui.advance(2);
    }
    EXPECT_EQ(terminal.commandCount(), 0u);
    // The last row left "parent01", "1", "a" and "b" in the form, so setting the confirmation back
    // to "a" is enough to make it valid. The switch on sends "1", off sends "3".
    for (const auto& [teacher, type] : {std::pair{true, "1"}, std::pair{false, "3"}}) {
        screen->isTearch()->setOn(teacher);
        screen->theNewPwd()->setText("a");
        screen->resetPwd();
        settle();
        EXPECT_EQ(terminal.lastCommand().field("usertype"), type);
        EXPECT_TRUE(ui.showsOverlayText("重置密码成功!"));
        EXPECT_EQ(screen->userName()->text(), "parent01") << "the form stays filled";
        ui.advance(2);
    }
    // Asking for a code needs no new input here, because the name is still filled in.
    screen->getDentify();
    settle();
    EXPECT_EQ(terminal.lastCommand().commandtype, "getdentify");
    EXPECT_TRUE(ui.showsOverlayText("获取验证码成功!"));
}

TEST_F(OlderAccountScreensTest, TheNicknameFormShowsItsNameAndSendsNothing)
{
    // Made directly, unlike the reset screen, which comes from the registry by its name.
    auto screen = std::make_shared<UserNameViewController>();
    screen->setName("旧昵称");
    UiDriver ui = push(screen);
    EXPECT_EQ(screen->userNameTextField()->text(), "旧昵称");
    EXPECT_EQ(ui.navigationTitle(), "修改昵称");
    screen->post();
    settle();
    // Both counts are unsigned, so a sum of zero means that neither server received a command.
    EXPECT_EQ(terminal.commandCount() + userCenter.commandCount(), 0u);
}

} // namespace
