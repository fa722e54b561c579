/*
 * Reads a mood comment and its author as one unit. The author's schema is nested in the comment's,
 * so one mapping pass checks both, and an author that lacks a required field fails the whole
 * comment. Only after that pass does fromDict let fromMapped build the record.
 */
#include "clients/community/MoodCommentModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& MoodCommentModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("comment_id")
                                                          .text("text")
                                                          .text("time")
                                                          .record("user", MoodCommentModelUser::schema()));
    return mapper;
}

std::optional<MoodCommentModel> MoodCommentModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

MoodCommentModel MoodCommentModel::fromMapped(const platform::Json& mapped)
{
    MoodCommentModel record;
    record.comment_id = static_cast<int>(mapped.at("comment_id").get<long long>());
    record.text = mapped.at("text").get<std::string>();
    record.time = mapped.at("time").get<std::string>();
    // The author was normalised along with the comment, so fromMapped is enough; fromDict would
    // map the same data again and return an optional to unwrap.
    record.user = MoodCommentModelUser::fromMapped(mapped.at("user"));
    return record;
}

} // namespace hs
