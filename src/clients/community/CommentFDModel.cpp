/*
 * Reads one feed comment and its author from JSON, checking both in a single pass of the schema
 * before any field is filled. The author's part is delegated to the user model, for the schema as
 * well as for the copying.
 */
#include "clients/community/CommentFDModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// All four keys are required, the user too: a comment whose user lacks a nickname, say, is refused
// as a whole.
const JsonMapper& CommentFDModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .text("comment_id")
                                                          .text("time")
                                                          .text("text")
                                                          .record("user", CommentUserFDModel::schema()));
    return mapper;
}

std::optional<CommentFDModel> CommentFDModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

CommentFDModel CommentFDModel::fromMapped(const platform::Json& mapped)
{
    CommentFDModel record;
    record.comment_id = mapped.at("comment_id").get<std::string>();
    record.time = mapped.at("time").get<std::string>();
    record.text = mapped.at("text").get<std::string>();
    // The user was normalised together with the comment, so it is copied without a second mapping.
    record.user = CommentUserFDModel::fromMapped(mapped.at("user"));
    return record;
}

} // namespace hs
