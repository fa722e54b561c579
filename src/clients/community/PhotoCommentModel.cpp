/*
 * Reads one photo comment by mapping it against a schema that embeds the full community user, then
 * copying the result out. The author therefore has to satisfy every requirement of that larger
 * schema, and one who does not costs the whole comment. fromDict guards the copy; fromMapped
 * expects a value that already passed.
 */
#include "clients/community/PhotoCommentModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& PhotoCommentModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("comment_id")
                                                          .text("time")
                                                          .record("user", CommunityUserInfo::schema())
                                                          .text("text")
                                                          .text("source"));
    return mapper;
}

std::optional<PhotoCommentModel> PhotoCommentModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

PhotoCommentModel PhotoCommentModel::fromMapped(const platform::Json& mapped)
{
    PhotoCommentModel record;
    record.comment_id = static_cast<int>(mapped.at("comment_id").get<long long>());
    record.time = mapped.at("time").get<std::string>();
    record.user = CommunityUserInfo::fromMapped(mapped.at("user"));
    record.text = mapped.at("text").get<std::string>();
    // Plain text here, unlike the source of an album photo in PersonAlbumsPhoto, which is a record
    // with href and text.
    record.source = mapped.at("source").get<std::string>();
    return record;
}

} // namespace hs
