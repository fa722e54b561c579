#include "news/NewsScreens.h"

#include "news/QLNYHGGViewController.h"
#include "news/ZXMainViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void NewsScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<QLNYHGGViewController>("QLNYHGGViewController");
    registry.add("ZXMainViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<ZXMainViewController>();
        if (auto* args = params.get<NewsHomeArgs>())
            screen->setIsPresent(args->isPresent);
        return screen;
    });
}

} // namespace hs
