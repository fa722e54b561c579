/*
 * Reads the author of a feed comment from JSON, as three required texts that pass through the
 * schema before they are copied.
 */
#include "clients/community/CommentUserFDModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// The comment schema embeds this one, so a key made required here also becomes a condition for
// reading the comment around it.
const JsonMapper& CommentUserFDModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper
        = *new JsonMapper(JsonMapper().text("id").text("profile_url").text("nickname"));
    return mapper;
}

std::optional<CommentUserFDModel> CommentUserFDModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

// Expects the schema's output: at() throws where a key is missing.
CommentUserFDModel CommentUserFDModel::fromMapped(const platform::Json& mapped)
{
    CommentUserFDModel record;
    record.id = mapped.at("id").get<std::string>();
    record.profile_url = mapped.at("profile_url").get<std::string>();
    record.nickname = mapped.at("nickname").get<std::string>();
    return record;
}

} // namespace hs
