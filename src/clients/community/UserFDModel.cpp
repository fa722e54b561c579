/*
 * Reads the author of a feed item, all six fields as required text, by mapping first and copying
 * second. FDModel embeds this schema in its own and calls fromMapped directly, so a feed item's
 * author does not pass through fromDict.
 */
#include "clients/community/UserFDModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& UserFDModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(
        JsonMapper().text("type").text("id").text("sex").text("nickname").text("school").text("profile_url"));
    return mapper;
}

std::optional<UserFDModel> UserFDModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

UserFDModel UserFDModel::fromMapped(const platform::Json& mapped)
{
    UserFDModel record;
    record.type = mapped.at("type").get<std::string>();
    // Kept as text, whereas the author of a mood comment has an int id; comparing the two needs a
    // conversion.
    record.id = mapped.at("id").get<std::string>();
    record.sex = mapped.at("sex").get<std::string>();
    record.nickname = mapped.at("nickname").get<std::string>();
    record.school = mapped.at("school").get<std::string>();
    record.profile_url = mapped.at("profile_url").get<std::string>();
    return record;
}

} // namespace hs
