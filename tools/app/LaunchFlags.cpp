#include "LaunchFlags.h"

#include "shell/QLNAppDelegate.h"
#include "core/LoginerUtil.h"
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
    // What the last sign-in left: the seeded parent's service account, which the
    // launch's background sign-in uses again.
    defaults.setString(QLNAppDelegate::kLoginNameNowKey, kLoginName);
    defaults.setString("KEY_ISINTERNET", "0");
    hs::LoginerUtil::setPasswordNow(std::string(kPassword));
    defaults.synchronize();
}
