#include "account/AccountScreens.h"

#include "account/LoginPageViewController.h"
#include "account/MyBindingViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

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
            screen->userName()->setText(args->userName);
            screen->pwd()->setText(args->password);
        }
        return screen;
    });
}

} // namespace hs
