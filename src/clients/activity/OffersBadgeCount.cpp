#include "clients/activity/OffersBadgeCount.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <algorithm>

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

void OffersBadgeCount::offerOpened(const std::string& msgId)
{
    auto& defaults = UserDefaults::standard();
    Global& global = Global::shareInstance();
    defaults.setBool(kCheckedKey, true);
    global.is_check_gonggao = true;
    // An offer opened before was counted then.
    const std::string openedKey = kOpenedIdsKeyPrefix + LoginerUtil::nowTEL().value_or("");
    platform::Json opened = defaults.objectForKey(openedKey);
    if (!opened.is_array())
        opened = platform::Json::array();
    for (const auto& id : opened)
        if (id.is_string() && id.get<std::string>() == msgId)
            return;
    opened.push_back(msgId);
    defaults.setObject(openedKey, opened);
    // From what this user had left, or from all of them before the first opening.
    const std::string key = readCountKey();
    const long long left = defaults.hasKey(key) ? defaults.integerForKey(key) : global.tongzhicount;
    global.tongzhicount = std::max(0LL, left - 1);
    global.tongzhicount2 = global.tongzhicount;
    defaults.setInteger(key, global.tongzhicount2);
}

} // namespace hs
