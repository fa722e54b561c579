#include "familyschool/UnreadCounters.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <set>
#include <utility>

namespace hs {

namespace {

// The messages that already lowered a counter in this session, by user and counter.
std::set<std::pair<std::string, std::string>>& unreadLoweredMessages()
{
    static std::set<std::pair<std::string, std::string>> lowered;
    return lowered;
}

bool unreadLowerOnce(std::string Global::*counter, const char* counterName, const std::string& msgId)
{
    const std::string who = LoginerUtil::currentUserId().value_or("(null)") + "/" + counterName;
    if (!unreadLoweredMessages().insert({who, msgId}).second)
        return false;
    Global& global = Global::shareInstance();
    const long long count = platform::textIntValue(global.*counter);
    if (count < 1)
        return false;
    global.*counter = std::to_string(count - 1);
    auto& defaults = platform::UserDefaults::standard();
    const std::pair<const char*, const std::string*> kept[]
        = {{"homework_count", &global.homework_count}, {"jobmsg_count", &global.jobmsg_count},
            {"notice_count", &global.notice_count}, {"remark_count", &global.remark_count},
            {"score_count", &global.score_count}, {"voice_homework_count", &global.voice_homework_count}};
    for (const auto& [name, value] : kept)
        defaults.setString(UnreadCounters::perUserKey(name), *value);
    return true;
}

} // namespace

std::string UnreadCounters::perUserKey(const std::string& counterName)
{
    return counterName + LoginerUtil::currentUserId().value_or("(null)");
}

bool UnreadCounters::lowerForMessage(const std::string& familyType, const std::string& msgId)
{
    Global::shareInstance().checkcheckId = msgId;
    if (familyType == "TZGG")
        return unreadLowerOnce(&Global::notice_count, "notice_count", msgId);
    if (familyType == "JTZY")
        return unreadLowerOnce(&Global::homework_count, "homework_count", msgId);
    if (familyType == "KSCJ")
        return unreadLowerOnce(&Global::score_count, "score_count", msgId);
    if (familyType == "XSPY")
        return unreadLowerOnce(&Global::remark_count, "remark_count", msgId);
    return false;
}

bool UnreadCounters::lowerForOfficeMessage(const std::string& officeType, const std::string& msgId)
{
    Global::shareInstance().checkcheckIdone = msgId;
    if (officeType != "BGDX")
        return false;
    return unreadLowerOnce(&Global::jobmsg_count, "jobmsg_count", msgId);
}

} // namespace hs
