// Pictures of the registration and password-recovery form in its three modes,
// written into the build's screenshots folder to be checked by eye.
#include "account/FindPwdViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

using namespace hs;
using platform::Json;

namespace {

// Puts the form at the root of a navigation controller, brings each mode into a chosen state and
// saves a picture of it. A new form replaces the root each time, so the driver is fetched again
// after each opening.
class FindPwdScreenshotsTest : public ScreenTest {
protected:
    std::shared_ptr<FindPwdViewController> open(int num)
    {
        auto screen = std::make_shared<FindPwdViewController>();
        screen->setNum(num);
        showRoot(std::make_shared<platform::NavigationController>(screen));
        return screen;
    }
};

} // namespace

TEST_F(FindPwdScreenshotsTest, TheThreeModes)
{
    // The service account's reset, filled in, the parent box chosen, a countdown running.
    terminal.on("getdentify", Json{{"result", 1}, {"desc", "验证码已发送"}});
    auto service = open(FindPwdViewController::kServiceReset);
    UiDriver ui = this->ui();
    ASSERT_TRUE(ui.tap(*service->userNameTextField()));
    platform::Keyboard::sharedKeyboard().type("zhangsan");
    // Set directly, since just the name needs real typing here.
    service->verifTextField()->setText("482913");
    service->newPassWordTextField()->setText("newpass1");
    service->confirmTextField()->setText("newpass1");
    ASSERT_TRUE(ui.tap(*service->isParent()));
    // The keyboard has to go before the code button is tapped and the picture taken.
    service->hideKeyBoard();
    ASSERT_TRUE(ui.tap(*service->clickBtn()));
    // The disabled button shows that the reply has arrived and the countdown has begun.
    ASSERT_TRUE(MainLoopWait::until([&] { return !service->clickBtn()->isEnabled(); }));
    // Lets the toast leave and the countdown move on from its first value.
    ui.advance(12);
    ui.finishAnimations();
    saveScreenshot("findpwd-service-reset.png");

    open(FindPwdViewController::kInternetReset);
    ui = this->ui();
    ui.finishAnimations();
    saveScreenshot("findpwd-internet-reset.png");

    auto registering = open(FindPwdViewController::kRegister);
    ui = this->ui();
    // No name was typed, so the picture shows the refusal message.
    ASSERT_TRUE(ui.tap(*registering->clickBtn()));
    ui.finishAnimations();
    saveScreenshot("findpwd-register-empty-name.png");
}
