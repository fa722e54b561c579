#include "clients/classspace/CommunityAlbumRecord.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

JsonMapper CommunityAlbumRecord::albumSchema(bool locationRequired)
{
    return JsonMapper()
        .integer("aid")
        .text("uid")
        .text("name")
        .text("url", JsonMapper::Optional)
        .text("create_time")
        .text("upload_time")
        .text("description", JsonMapper::Optional)
        .text("location", locationRequired ? JsonMapper::Required : JsonMapper::Optional)
        .integer("size")
        .integer("comment_count")
        .integer("remote_id")
        .text("ownername");
}

void CommunityAlbumRecord::readMapped(const platform::Json& mapped)
{
    aid = static_cast<int>(mapped.at("aid").get<long long>());
    uid = mapped.at("uid").get<std::string>();
    name = mapped.at("name").get<std::string>();
    url = mapped.at("url").get<std::string>();
    create_time = mapped.at("create_time").get<std::string>();
    upload_time = mapped.at("upload_time").get<std::string>();
    location = mapped.at("location").get<std::string>();
    size = static_cast<int>(mapped.at("size").get<long long>());
    comment_count = static_cast<int>(mapped.at("comment_count").get<long long>());
    remote_id = static_cast<int>(mapped.at("remote_id").get<long long>());
    ownername = mapped.at("ownername").get<std::string>();
}

} // namespace hs
