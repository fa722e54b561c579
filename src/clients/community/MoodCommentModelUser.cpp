/*
 * Reads the author of a mood comment, either alone through fromDict or inside a comment, whose
 * schema embeds this one and whose fromMapped calls this one's.
 */
#include "clients/community/MoodCommentModelUser.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& MoodCommentModelUser::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper
        = *new JsonMapper(JsonMapper().integer("id").text("profile_url").text("name"));
    return mapper;
}

std::optional<MoodCommentModelUser> MoodCommentModelUser::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    // Stops before fromMapped, which looks up every key without a test and so needs a mapping that
    // succeeded.
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

MoodCommentModelUser MoodCommentModelUser::fromMapped(const platform::Json& mapped)
{
    MoodCommentModelUser record;
    record.id = static_cast<int>(mapped.at("id").get<long long>());
    record.profile_url = mapped.at("profile_url").get<std::string>();
    record.name = mapped.at("name").get<std::string>();
    return record;
}

} // namespace hs
