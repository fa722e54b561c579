/*
 * Reads one feed item together with its author, comments and pictures. The schema nests those of
 * the three part types, so a single mapping pass covers the whole tree, and fromMapped then hands
 * each part to its own type's fromMapped. Between the two steps fromDict adds a check the schema
 * does not make: no picture of the list may have been lost in mapping.
 */
#include "clients/community/FDModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& FDModel::schema()
{
    static const JsonMapper mapper
        = JsonMapper()
              .integer("feed_type")
              .text("href")
              .text("source_id")
              .text("post_id")
              .text("title")
              .records("attachment", AttachmentFDModel::schema(), JsonMapper::Optional)
              .text("prefix")
              .text("message")
              .record("user", UserFDModel::schema())
              .text("update_time")
              .record("comments", CommentsFDModel::schema());
    return mapper;
}

std::optional<FDModel> FDModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    // The pictures are optional, but a list of them with one unreadable picture
    // fails the item, as a required list would.
    const platform::Json* pictures = platform::jsonFind(dict, "attachment");
    // The mapped list is shorter when an element could not be read: three pictures sent and two
    // mapped gives 2 != 3, and the item fails with "attachment" as the error. An absent or
    // non-list value has nothing to count and passes.
    if (pictures && pictures->is_array() && mapped->at("attachment").size() != pictures->size()) {
        if (error)
            *error = "attachment";
        return std::nullopt;
    }
    return fromMapped(*mapped);
}

// The picture count is not checked here, so a caller that maps with the schema itself and comes
// straight to this method has to compare the sizes if it needs that rule.
FDModel FDModel::fromMapped(const platform::Json& mapped)
{
    FDModel record;
    record.feed_type = static_cast<int>(mapped.at("feed_type").get<long long>());
    record.href = mapped.at("href").get<std::string>();
    record.source_id = mapped.at("source_id").get<std::string>();
    record.post_id = mapped.at("post_id").get<std::string>();
    record.title = mapped.at("title").get<std::string>();
    for (const auto& element : mapped.at("attachment"))
        record.attachment.push_back(AttachmentFDModel::fromMapped(element));
    record.prefix = mapped.at("prefix").get<std::string>();
    record.message = mapped.at("message").get<std::string>();
    record.user = UserFDModel::fromMapped(mapped.at("user"));
    record.update_time = mapped.at("update_time").get<std::string>();
    record.comments = CommentsFDModel::fromMapped(mapped.at("comments"));
    return record;
}

} // namespace hs
