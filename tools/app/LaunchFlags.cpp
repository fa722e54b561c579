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
    // What the last sign-in left: the seeded parent's service account, which the
    // launch's background sign-in uses again. The binding and the hub's user type
    // are not preset: that sign-in stores what the service reports.
    defaults.setString(QLNAppDelegate::kLoginNameNowKey, kLoginName);
    defaults.setString("KEY_ISINTERNET", "0");
    hs::LoginerUtil::setPasswordNow(std::string(kPassword));
    defaults.synchronize();
}
