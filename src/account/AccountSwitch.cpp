/*
 * Signs in with a given name and password through a sign-in screen object that is not put on
 * display here. signInUnderOverlay wraps signInAs with a progress overlay and uses the failure
 * callback to take it away again and show the message.
 */
#include "account/AccountSwitch.h"

#include "account/LoginPageViewController.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

namespace hs {

void AccountSwitch::signInAs(const std::string& loginName, const std::string& password, Failed failed)
{
    // The sign-in screen keeps itself alive while its chain runs.
    auto signIn = std::make_shared<LoginPageViewController>();
    // Everything is set before login(), which starts the chain.
    signIn->loginName = loginName;
    signIn->loginPwd = password;
    signIn->isb = true;
    signIn->failed = std::move(failed);
    signIn->login();
}

void AccountSwitch::signInUnderOverlay(platform::ViewController& screen, const std::string& loginName,
    const std::string& password, double toastSeconds)
{
    std::weak_ptr<platform::ProgressHud> overlay
        = platform::ProgressHud::showHUDAddedTo(*screen.view(), true);
    overlay.lock()->setLabelText(LoginPageViewController::kSigningIn);
    std::weak_ptr<platform::ViewController> weakScreen = screen.sharedAs<platform::ViewController>();
    // The callback holds only weak pointers, so a sign-in still running keeps neither the overlay
    // nor the screen alive through it. The overlay is hidden even when the message is empty.
    signInAs(loginName, password, [overlay, weakScreen, toastSeconds](const std::string& unsaid) {
        if (auto shown = overlay.lock()) {
            shown->setRemoveFromSuperViewOnHide(true);
            shown->hide(true);
        }
        if (auto screen = weakScreen.lock(); screen && !unsaid.empty())
            OverlayHudHelper::showMsg(unsaid, *screen->view(), toastSeconds);
    });
}

} // namespace hs
