/*
 * Turns the JSON of one feed picture into a record in two steps: the schema checks and converts
 * the values, then fromMapped copies them into fields. A parent record that nests this schema can
 * skip fromDict and call fromMapped on its already mapped part.
 */
#include "clients/community/AttachmentFDModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// Key names here and in fromMapped have to stay in step, since a field read there but not declared
// here would not be in the mapped value.
const JsonMapper& AttachmentFDModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("media_id")
                                                          .text("href", JsonMapper::Optional)
                                                          .text("pic_detail")
                                                          .text("owner_id")
                                                          .text("scr")
                                                          .text("media_type"));
    return mapper;
}

std::optional<AttachmentFDModel> AttachmentFDModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

// Reads with at(), which throws on a missing key, so the argument must come from the schema and
// not straight from a reply.
AttachmentFDModel AttachmentFDModel::fromMapped(const platform::Json& mapped)
{
    AttachmentFDModel record;
    record.media_id = static_cast<int>(mapped.at("media_id").get<long long>());
    record.href = mapped.at("href").get<std::string>();
    record.pic_detail = mapped.at("pic_detail").get<std::string>();
    record.owner_id = mapped.at("owner_id").get<std::string>();
    record.scr = mapped.at("scr").get<std::string>();
    record.media_type = mapped.at("media_type").get<std::string>();
    return record;
}

} // namespace hs
