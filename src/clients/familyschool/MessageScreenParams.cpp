#include "clients/familyschool/MessageScreenParams.h"

#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {

std::string messageParam(const char* key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

} // namespace

std::string MessageScreenParams::smstype()
{
    return messageParam(kSmsType);
}
std::string MessageScreenParams::commandType()
{
    return messageParam(kCommandType);
}
std::string MessageScreenParams::smstitle()
{
    return messageParam(kSmsTitle);
}
std::string MessageScreenParams::sendType()
{
    return messageParam(kSendType);
}
std::string MessageScreenParams::reply()
{
    return messageParam(kReply);
}
std::string MessageScreenParams::report()
{
    return messageParam(kReport);
}

MessageScreenParams::Opening MessageScreenParams::hubEntry(HubEntry entry, const std::string& userType)
{
    const bool teacher = userType == "1";
    const std::string box = userType == "2" || userType == "3" ? kReceiveBox : kSendBox;
    Opening o;
    switch (entry) {
    case HubEntry::Notice:
        o.writes = {{kSmsType, "3"}, {kSmsTitle, "已发公告"}, {kSendType, "2"}, {kCommandType, box}};
        o.counterKey = "notice_count";
        o.ID = "1";
        o.title = teacher ? "已发公告" : "通知公告";
        o.familyType = "TZGG";
        break;
    case HubEntry::Homework: {
        const std::string label = teacher ? "已发作业" : "家庭作业";
        o.writes = {{kSmsType, "6"}, {kSmsTitle, label}, {kSendType, "10"}, {kCommandType, box}};
        o.counterKey = "homework_count";
        o.ID = "2";
        o.title = label;
        o.familyType = "JTZY";
        break;
    }
    case HubEntry::Score:
        o.writes = {{kSmsType, "5"}, {kSmsTitle, teacher ? "已发成绩" : "编辑成绩"}, {kSendType, "4"},
            {kCommandType, box}};
        o.counterKey = "score_count";
        o.ID = "3";
        o.title = teacher ? "已发成绩" : "考试成绩";
        o.familyType = "KSCJ";
        break;
    case HubEntry::Comment:
        o.writes = {{kSmsType, "4"}, {kSmsTitle, "已发评语"}, {kSendType, "3"}, {kCommandType, box}};
        o.counterKey = "remark_count";
        o.ID = "4";
        o.title = teacher ? "已发评语" : "学生评语";
        o.familyType = "XSPY";
        break;
    case HubEntry::ParentTeacher: {
        const std::string label = teacher ? "家长回音" : "联系教师";
        o.writes = {{kSmsType, teacher ? "7" : "2"}, {kSmsTitle, label}, {kCommandType, kReceiveBox}};
        o.ID = "6";
        o.title = label;
        break;
    }
    case HubEntry::Office:
        // The label "收件箱" replaces "办公短信": the office box opens on its inbox.
        o.writes
            = {{kSmsType, "1"}, {kSmsTitle, "办公短信"}, {kSmsTitle, "收件箱"}, {kCommandType, kReceiveBox}};
        o.counterKey = "jobmsg_count";
        o.title = "办公短信";
        o.officeType = "BGDX";
        break;
    case HubEntry::Timetable:
        o.writes = {{kSmsType, "3"}, {kSmsTitle, "课程表"}, {kCommandType, kSchedule}};
        break;
    case HubEntry::Favourites:
        o.writes = {{kSmsType, "2"}, {kSmsTitle, "收藏夹"}, {kCommandType, kFavBox}};
        o.title = "收藏夹";
        break;
    }
    return o;
}

MessageScreenParams::Opening MessageScreenParams::boxMenu(int row, const std::string& userType)
{
    const bool teacher = userType == "1";
    Opening o;
    if (row == 0) {
        o.writes = {{kSmsTitle, "发信息"}, {kSmsType, "2"}, {kSendType, "1"}, {kFlashFamNum, "1"}};
        o.title = "发信息";
    } else if (row == 1) {
        // A teacher's inbox and a parent's outbox hold category "2", the other two "8".
        o.writes = {{kCommandType, kReceiveBox}, {kSmsType, teacher ? "2" : "8"}};
        o.title = "收件箱";
    } else if (row == 2) {
        o.writes = {{kCommandType, kSendBox}, {kSmsType, teacher ? "8" : "2"}};
        o.title = "发件箱";
    }
    return o;
}

MessageScreenParams::Opening MessageScreenParams::officeMenu(int row)
{
    Opening o;
    if (row == 0) {
        o.writes = {{kSmsTitle, "发信息"}, {kSmsType, "1"}, {kSendType, "1"}, {kFlashFamNum, "1"}};
        o.title = "发信息";
    } else if (row == 1) {
        o.writes = {{kSmsTitle, "收件箱"}, {kSmsType, "1"}, {kCommandType, kReceiveBox}};
        o.title = "收件箱";
    } else if (row == 2) {
        o.writes = {{kSmsTitle, "发件箱"}, {kSmsType, "1"}, {kCommandType, kSendBox}};
        o.title = "发件箱";
    }
    return o;
}

void MessageScreenParams::write(const Opening& opening)
{
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& [key, value] : opening.writes)
        defaults.setString(key, value);
    if (!opening.counterKey.empty())
        defaults.setInteger(opening.counterKey, 0);
}

} // namespace hs
