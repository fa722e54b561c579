#include "clients/activity/OffersBadgeCount.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/UserDefaults.h"

namespace hs {

using platform::UserDefaults;

std::string OffersBadgeCount::readCountKey()
{
    return kReadCountKeyPrefix + LoginerUtil::nowTEL().value_or("");
}

long long OffersBadgeCount::shownCount()
{
    auto& defaults = UserDefaults::standard();
    Global& global = Global::shareInstance();
    if (!defaults.boolForKey(kFirstStartKey)) {
        defaults.setBool(kFirstStartKey, true);
        return global.tongzhicount;
    }
    if (!defaults.boolForKey(kCheckedKey))
        return global.tongzhicount;
    // A user who has not opened an offer on this device sees all of them.
    const std::string key = readCountKey();
    if (!defaults.hasKey(key))
        return global.tongzhicount;
    global.tongzhicount2 = defaults.integerForKey(key);
    return global.tongzhicount2;
}

void OffersBadgeCount::offerOpened()
{
    auto& defaults = UserDefaults::standard();
    Global& global = Global::shareInstance();
    defaults.setBool(kCheckedKey, true);
    global.is_check_gonggao = true;
    global.tongzhicount -= 1;
    global.tongzhicount2 = global.tongzhicount;
    defaults.setInteger(readCountKey(), global.tongzhicount2);
}

} // namespace hs
