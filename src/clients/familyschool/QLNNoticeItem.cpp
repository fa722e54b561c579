#include "clients/familyschool/QLNNoticeItem.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

#include <utility>

namespace hs {

QLNNoticeItem QLNNoticeItem::fromDict(const platform::Json& dict)
{
    static const std::pair<const char*, std::string QLNNoticeItem::*> fields[] = {
        {"result", &QLNNoticeItem::result},
        {"desc", &QLNNoticeItem::desc},
        {"homemsg_count", &QLNNoticeItem::homemsg_count},
        {"jobmsg_count", &QLNNoticeItem::jobmsg_count},
        {"safemsg_count", &QLNNoticeItem::safemsg_count},
        {"notice_count", &QLNNoticeItem::notice_count},
        {"homework_count", &QLNNoticeItem::homework_count},
        {"score_count", &QLNNoticeItem::score_count},
        {"remark_count", &QLNNoticeItem::remark_count},
    };
    QLNNoticeItem item;
    if (!dict.is_object())
        return item;
    for (const auto& [key, value] : dict.items()) {
        bool known = false;
        for (const auto& [name, field] : fields) {
            if (key == name) {
                item.*field = platform::jsonText(value);
                known = true;
                break;
            }
        }
        if (!known)
            platform::Log::line("forUndefinedKey:" + key);
    }
    return item;
}

} // namespace hs
