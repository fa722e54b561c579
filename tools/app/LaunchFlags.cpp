#include "LaunchFlags.h"

#include "app/QLNAppDelegate.h"
#include "platform/foundation/UserDefaults.h"

using namespace hs;

void LaunchFlags::markSignedIn()
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(QLNAppDelegate::kEverLaunchedKey, true);
    defaults.setBool(QLNAppDelegate::kFirstLaunchKey, false);
    defaults.setBool(QLNAppDelegate::kIsLoginedKey, true);
    defaults.synchronize();
}
