// Pictures of the sign-in screen, written into the build's screenshots folder to
// be checked by eye: the empty screen, the filled service-account form, the
// progress overlay, a refusal, and the saved-accounts list.
#include "account/LoginPageViewController.h"
#include "core/SDBManager.h"
#include "core/SUserDB.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <future>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

class LoginPageScreenshotsTest : public ScreenTest {
protected:
    void SetUp() override { SDBManager::defaultDBManager().close(); }
    void TearDown() override { SDBManager::defaultDBManager().close(); }

    std::shared_ptr<LoginPageViewController> open()
    {
        auto screen = std::make_shared<LoginPageViewController>();
        show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->checkingVersion(); }));
        ui().runPending();
        return screen;
    }
};

TEST_F(LoginPageScreenshotsTest, TheSignInScreenInItsStates)
{
    auto screen = open();
    saveScreenshot("signin-screen-empty.png");

    // The service account chosen and the form filled; the sign-in waits for the
    // terminal, which answers only after the picture.
    std::promise<void> release;
    auto released = release.get_future().share();
    terminal.on("login2", [released](const ServiceCommand&) {
        released.wait();
        return LoopbackReply::json(Json{{"result", 0}, {"desc", "用户名或密码错误"}});
    });
    ASSERT_TRUE(ui().tap(*screen->SchoolPaperButton()));
    screen->userName()->setText("teacher01");
    screen->pwd()->setText("123456");
    saveScreenshot("signin-service-filled.png");
    ASSERT_TRUE(ui().tap("登录"));
    ui().advance(0.5);
    saveScreenshot("signin-overlay.png");
    release.set_value();
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->signingIn(); }));
    ui().advance(0.5);
    saveScreenshot("signin-refused.png");
    ui().answerAlert(0);

    SUserDB db;
    db.saveUser(SUser{"", "parent01", "123456", "", "yes"});
    db.saveUser(SUser{"", "13900000001", "", "123456", "yes"});
    ASSERT_TRUE(ui().tap("▼"));
    ui().advance(0.5);
    saveScreenshot("signin-saved-accounts.png");
    // A shown list keeps itself until it is closed.
    screen->alert()->dismiss();
    ui().finishAnimations();
}

} // namespace
