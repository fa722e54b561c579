#include "account/AccountScreens.h"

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
}

} // namespace hs
