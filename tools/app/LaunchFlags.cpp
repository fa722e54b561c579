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
    // What the last sign-in stored of the bound service account (a parent's),
    // unless a chosen home holds its own.
    if (defaults.objectForKey("KEY_ISBINDING_SCHOOLPAPER").is_null())
        defaults.setInteger("KEY_ISBINDING_SCHOOLPAPER", 1);
    if (defaults.objectForKey("user_type_qln").is_null())
        defaults.setString("user_type_qln", "2");
    defaults.synchronize();
}
