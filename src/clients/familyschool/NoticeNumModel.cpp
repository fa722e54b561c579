#include "clients/familyschool/NoticeNumModel.h"

#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {

const platform::JsonMapper& noticeNumSchema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const platform::JsonMapper& schema = *new platform::JsonMapper(platform::JsonMapper()
                                                                              .text("desc")
                                                                              .integer("score_count")
                                                                              .integer("homework_count")
                                                                              .integer("homemsg_count")
                                                                              .integer("result")
                                                                              .integer("jobmsg_count")
                                                                              .integer("notice_count")
                                                                              .integer("remark_count")
                                                                              .integer("safemsg_count"));
    return schema;
}

// A count below zero is no count: it reads as 0 rather than wrapping round.
std::uint64_t noticeNumCount(const platform::Json& mapped, const char* key)
{
    const long long value = mapped[key].get<long long>();
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

} // namespace

std::optional<NoticeNumModel> NoticeNumModel::fromDict(const platform::Json& dict)
{
    auto mapped = noticeNumSchema().map(dict);
    if (!mapped)
        return std::nullopt;
    NoticeNumModel model;
    model.desc = (*mapped)["desc"].get<std::string>();
    model.score_count = noticeNumCount(*mapped, "score_count");
    model.homework_count = noticeNumCount(*mapped, "homework_count");
    model.homemsg_count = noticeNumCount(*mapped, "homemsg_count");
    model.result = noticeNumCount(*mapped, "result");
    model.jobmsg_count = noticeNumCount(*mapped, "jobmsg_count");
    model.notice_count = noticeNumCount(*mapped, "notice_count");
    model.remark_count = noticeNumCount(*mapped, "remark_count");
    model.safemsg_count = noticeNumCount(*mapped, "safemsg_count");
    return model;
}

} // namespace hs
