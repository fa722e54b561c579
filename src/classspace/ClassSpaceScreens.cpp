#include "classspace/ClassSpaceScreens.h"

#include "classspace/KongJianVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void ClassSpaceScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<KongJianVC>("KongJianVC");
}

} // namespace hs
