#include "clients/community/UserIdModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& UserIdModel::schema()
{
    // Never destroyed: the community-id lookup may still read a reply on the reply
    // queue while the process exits.
    static const JsonMapper* const mapper = new JsonMapper(JsonMapper().text("userid").text("number"));
    return *mapper;
}

std::optional<UserIdModel> UserIdModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

UserIdModel UserIdModel::fromMapped(const platform::Json& mapped)
{
    UserIdModel record;
    record.userid = mapped.at("userid").get<std::string>();
    record.number = mapped.at("number").get<std::string>();
    return record;
}

} // namespace hs
