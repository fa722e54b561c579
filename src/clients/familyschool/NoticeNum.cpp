#include "clients/familyschool/NoticeNum.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {

platform::Json noticeNumValue(const platform::Json& dict, const char* key)
{
    const platform::Json* value = platform::jsonFind(dict, key);
    return value ? *value : platform::Json();
}

} // namespace

NoticeNum NoticeNum::fromDict(const platform::Json& dict)
{
    NoticeNum n;
    n.result = noticeNumValue(dict, "result");
    n.desc = noticeNumValue(dict, "desc");
    n.homemsg_count = noticeNumValue(dict, "homemsg_count");
    n.jobmsg_count = noticeNumValue(dict, "jobmsg_count");
    n.safemsg_count = noticeNumValue(dict, "safemsg_count");
    n.notice_count = noticeNumValue(dict, "notice_count");
    n.homework_count = noticeNumValue(dict, "homework_count");
    n.score_count = noticeNumValue(dict, "score_count");
    n.remark_count = noticeNumValue(dict, "remark_count");
    return n;
}

} // namespace hs
