#include "clients/classspace/ClassAlbumsPhotoSource.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& ClassAlbumsPhotoSource::schema()
{
    static const JsonMapper mapper
        = JsonMapper().text("href", JsonMapper::Optional).text("text", JsonMapper::Optional);
    return mapper;
}

std::optional<ClassAlbumsPhotoSource> ClassAlbumsPhotoSource::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

ClassAlbumsPhotoSource ClassAlbumsPhotoSource::fromMapped(const platform::Json& mapped)
{
    ClassAlbumsPhotoSource record;
    record.href = mapped.at("href").get<std::string>();
    record.text = mapped.at("text").get<std::string>();
    return record;
}

} // namespace hs
