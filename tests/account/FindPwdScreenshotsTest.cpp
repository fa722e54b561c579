// Pictures of the registration and password-recovery form in its three modes,
// written into the build's screenshots folder to be checked by eye.
#include "account/FindPwdViewController.h"
#include "platform/foundation/Json.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <filesystem>

using namespace hs;
using platform::Json;

namespace {

class FindPwdScreenshotsTest : public ScreenTest {
protected:
    void shoot(const std::string& name)
    {
        const auto folder = std::filesystem::path(HS_BUILD_RESOURCE_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / name).string();
        ui().layout();
        ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, path, 2)) << path;
        auto image = platform::Image::fromFile(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), 640);
    }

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
    service->verifTextField()->setText("482913");
    service->newPassWordTextField()->setText("newpass1");
    service->confirmTextField()->setText("newpass1");
    ASSERT_TRUE(ui.tap(*service->isParent()));
    service->hideKeyBoard();
    ASSERT_TRUE(ui.tap(*service->clickBtn()));
    ASSERT_TRUE(MainLoopWait::until([&] { return !service->clickBtn()->isEnabled(); }));
    ui.advance(12);
    ui.finishAnimations();
    shoot("findpwd-service-reset.png");

    open(FindPwdViewController::kInternetReset);
    ui = this->ui();
    ui.finishAnimations();
    shoot("findpwd-internet-reset.png");

    auto registering = open(FindPwdViewController::kRegister);
    ui = this->ui();
    ASSERT_TRUE(ui.tap(*registering->clickBtn()));
    ui.finishAnimations();
    shoot("findpwd-register-empty-name.png");
}
