/*
 * Turns one album object into a typed record in two steps. The schema first checks the object's
 * fields and converts them, and only a successful result is copied member by member. A failed
 * check yields no record at all, never a half-filled one.
 */
#include "classspace/ClassPhotoGetAlbumsModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& ClassPhotoGetAlbumsModel::schema()
{
    // Built at the first call and shared by later ones, so it must stay constant after that.
    static const JsonMapper mapper = JsonMapper()
                                         .integer("aid")
                                         .text("uid")
                                         .text("name")
                                         .text("url", JsonMapper::Optional)
                                         .text("create_time")
                                         .text("upload_time")
                                         .text("description", JsonMapper::Optional)
                                         .text("location", JsonMapper::Optional)
                                         .integer("size")
                                         .integer("comment_count")
                                         .integer("remote_id")
                                         .text("ownername");
    return mapper;
}

std::optional<ClassPhotoGetAlbumsModel> ClassPhotoGetAlbumsModel::fromDict(
    const platform::Json& dict, std::string* error)
{
    // The caller's error pointer goes straight to the mapper; this method adds no message of its
    // own.
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

ClassPhotoGetAlbumsModel ClassPhotoGetAlbumsModel::fromMapped(const platform::Json& mapped)
{
    // Expects the mapper's output, not a raw object: url and location are read like the required
    // fields, although the input may lack them. The integers must fit an int, since they are
    // narrowed from long long.
    ClassPhotoGetAlbumsModel record;
    record.aid = static_cast<int>(mapped.at("aid").get<long long>());
    record.uid = mapped.at("uid").get<std::string>();
    record.name = mapped.at("name").get<std::string>();
    record.url = mapped.at("url").get<std::string>();
    record.create_time = mapped.at("create_time").get<std::string>();
    record.upload_time = mapped.at("upload_time").get<std::string>();
    record.location = mapped.at("location").get<std::string>();
    record.size = static_cast<int>(mapped.at("size").get<long long>());
    record.comment_count = static_cast<int>(mapped.at("comment_count").get<long long>());
    record.remote_id = static_cast<int>(mapped.at("remote_id").get<long long>());
    record.ownername = mapped.at("ownername").get<std::string>();
    return record;
}

} // namespace hs
