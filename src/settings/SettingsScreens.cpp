/*
 * Binds the screen classes of this group to the names under which the registry makes them. A name
 * is a plain string, so changing one here without changing those who ask for it is not caught when
 * compiling; the lookup would simply miss at run time.
 */
#include "settings/SettingsScreens.h"

#include "screenkit/ScreenRegistry.h"
#include "settings/AboutNewViewController.h"
#include "settings/InfoSetViewController.h"
#include "settings/LocationViewController.h"
#include "settings/MineHomeVC.h"
#include "settings/MyNewChangeViewViewController.h"
#include "settings/QLNAdviceViewController.h"
#include "settings/QLNBZHFKViewController.h"
#include "settings/PostitionHistoryViewController.h"
#include "settings/QLNMoreProblemViewController.h"
#include "settings/TabSafeViewController.h"
#include "settings/TabSetViewController.h"
#include "settings/personalViewController.h"

namespace hs {

void SettingsScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<MineHomeVC>("MineHomeVC");
    registry.add<InfoSetViewController>("InfoSetViewController");
    registry.add<AboutNewViewController>("AboutNewViewController");
    registry.add<MyNewChangeViewViewController>("MyNewChangeViewViewController");
    registry.add<QLNBZHFKViewController>("QLNBZHFKViewController");
    registry.add<QLNMoreProblemViewController>("QLNMoreProblemViewController");
    registry.add<QLNAdviceViewController>("QLNAdviceViewController");
    // This screen takes an argument, so it is built by a factory of its own. The flag is set
    // before the screen is handed over, as its requests branch on it; params without
    // ProfileScreenArgs leave the flag at its default.
    registry.add("personalViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<personalViewController>();
        if (auto* args = params.get<ProfileScreenArgs>())
            screen->setIsQlnJump(args->isQlnJump);
        return screen;
    });
    registry.add<LocationViewController>("LocationViewController");
    // Pushed by the map with the chosen child (setChild_dn before it loads).
    registry.add<PostitionHistoryViewController>("PostitionHistoryViewController");
    registry.add<TabSetViewController>("TabSetViewController");
    registry.add<TabSafeViewController>("TabSafeViewController");
}

} // namespace hs
