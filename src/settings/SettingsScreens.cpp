#include "settings/SettingsScreens.h"

#include "settings/MineHomeVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void SettingsScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<MineHomeVC>("MineHomeVC");
}

} // namespace hs
