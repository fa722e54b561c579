#include "clients/familyschool/MessageUnreadCounts.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hs {

namespace {

std::string* unreadCounter(const std::string& name)
{
    Global& global = Global::shareInstance();
    if (name == "notice_count")
        return &global.notice_count;
    if (name == "homework_count")
        return &global.homework_count;
    if (name == "score_count")
        return &global.score_count;
    if (name == "remark_count")
        return &global.remark_count;
    if (name == "jobmsg_count")
        return &global.jobmsg_count;
    if (name == "voice_homework_count")
        return &global.voice_homework_count;
    return nullptr;
}

// `guard` holds the last message that lowered (or tried to); the id list holds
// every message that lowered once, so reopening one never lowers again.
// The guards and the id list are the signed-in user's: another user who
// signs in on the phone starts with none, so their own unread messages lower
// their counts even when the ids match the last user's.
void forgetCountedOfAnotherUser()
{
    Global& global = Global::shareInstance();
    const std::string user = UserScope::currentUser();
    if (global.countedFor == user)
        return;
    global.countedFor = user;
    global.checkIdArray.clear();
    global.checkcheckId.clear();
    global.checkcheckIdone.clear();
    global.checkcheckIdonedone.clear();
}

bool lowerUnread(const std::string& counterName, std::string& guard, const std::string& msgId)
{
    forgetCountedOfAnotherUser();
    if (platform::jsonInt(platform::Json(msgId)) == platform::jsonInt(platform::Json(guard)))
        return false;
    guard = msgId;
    std::string* counter = unreadCounter(counterName);
    if (!counter)
        return false;
    auto& counted = Global::shareInstance().checkIdArray;
    const std::string key = counterName + ":" + msgId;
    if (std::find(counted.begin(), counted.end(), key) != counted.end())
        return false;
    const long long value = platform::jsonInt(platform::Json(*counter));
    if (value < 1)
        return false;
    counted.push_back(key);
    *counter = std::to_string(value - 1);
    MessageUnreadCounts::writeUserCounts();
    return true;
}

} // namespace

std::string MessageUnreadCounts::counterFor(const std::string& familyType)
{
    static const std::array<std::pair<const char*, const char*>, 4> kCounters = {{
        {"TZGG", "notice_count"},
        {"JTZY", "homework_count"},
        {"KSCJ", "score_count"},
        {"XSPY", "remark_count"},
    }};
    for (const auto& [type, counter] : kCounters)
        if (familyType == type)
            return counter;
    return {};
}

bool MessageUnreadCounts::lowerForBox(const std::string& familyType, const std::string& msgId)
{
    return lowerUnread(counterFor(familyType), Global::shareInstance().checkcheckId, msgId);
}

bool MessageUnreadCounts::lowerForOffice(const std::string& officeType, const std::string& msgId)
{
    return lowerUnread(
        officeType == "BGDX" ? "jobmsg_count" : "", Global::shareInstance().checkcheckIdone, msgId);
}

bool MessageUnreadCounts::lowerForVoiceHomework(const std::string& msgId)
{
    return lowerUnread("voice_homework_count", Global::shareInstance().checkcheckIdonedone, msgId);
}

void MessageUnreadCounts::writeUserCounts()
{
    Global& global = Global::shareInstance();
    const std::string user = LoginerUtil::currentUserId().value_or("");
    auto& defaults = platform::UserDefaults::standard();
    const std::array<std::pair<const char*, const std::string*>, 6> values = {{
        {"homework_count", &global.homework_count},
        {"jobmsg_count", &global.jobmsg_count},
        {"notice_count", &global.notice_count},
        {"remark_count", &global.remark_count},
        {"score_count", &global.score_count},
        {"voice_homework_count", &global.voice_homework_count},
    }};
    for (const auto& [name, value] : values)
        defaults.setString(std::string(name) + user, *value);
    defaults.synchronize();
}

} // namespace hs
