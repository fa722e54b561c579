/*
 * Ties screen names to functions that build the screens, so a caller that asks the registry by
 * name gets a screen without knowing its class. Each function makes a new object and keeps nothing
 * between calls. Parameters come in typed bundles, and a screen asked for without its bundle is
 * still built.
 */
#include "account/AccountScreens.h"

#include "account/BindingViewController.h"
#include "account/LoginPageViewController.h"
#include "account/MyAccountManageViewController.h"
#include "account/MyBindingViewController.h"
#include "account/MyOrderViewController.h"
#include "account/NickNameViewController.h"
#include "account/PasswordSetViewController.h"
#include "account/ResetPwdViewController.h"
#include "account/UserNameViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

// The names are plain strings that callers must spell exactly the same, as the compiler does not
// tie the two together. get gives a null pointer when no bundle of that type was passed, hence the
// test before each use.
void AccountScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add("MyBindingViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<MyBindingViewController>();
        if (auto* args = params.get<BindingScreenArgs>())
            screen->setFlag(args->flag);
        return screen;
    });
    // The sign-in screen, filled with a login name and password when they are passed.
    registry.add("LoginPageViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<LoginPageViewController>();
        if (auto* args = params.get<SignInScreenArgs>()) {
            (void)screen->view(); // the fields exist once the view has loaded
            // With a bundle, the view is therefore already loaded when the caller receives the
            // screen; without one, loading is left for later.
            screen->userName()->setText(args->userName);
            screen->pwd()->setText(args->password);
        }
        return screen;
    });
    registry.add("MyAccountManageViewController",
        [](const ScreenParams&) { return std::make_shared<MyAccountManageViewController>(); });
    registry.add("MyOrderViewController", [](const ScreenParams&) { return std::make_shared<MyOrderViewController>(); });
    registry.add("BindingViewController", [](const ScreenParams& params) {
        // Without a bundle the application id is 0, which matches no partner: the header then
        // shows an empty name and a grant opens no page.
        auto* args = params.get<PartnerBindingArgs>();
        return std::make_shared<BindingViewController>(args ? args->appId : 0);
    });
    registry.add("PasswordSetViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<PasswordSetViewController>();
        if (auto* args = params.get<PasswordScreenArgs>())
            screen->setIsQlnJump(args->isQlnJump);
        return screen;
    });
    registry.add("NickNameViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<NickNameViewController>();
        if (auto* args = params.get<NicknameScreenArgs>()) {
            screen->setName(args->name);
            screen->setUserId(args->userId);
            screen->setQlnUserId(args->qlnUserId);
            screen->setIsQlnJump(args->isQlnJump);
        }
        return screen;
    });
    // Screens of an earlier design that nothing opens any more.
    registry.add("ResetPwdViewController", [](const ScreenParams&) { return std::make_shared<ResetPwdViewController>(); });
    registry.add("UserNameViewController", [](const ScreenParams&) { return std::make_shared<UserNameViewController>(); });
}

} // namespace hs
