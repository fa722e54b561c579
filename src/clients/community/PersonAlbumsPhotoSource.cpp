#include "clients/community/PersonAlbumsPhotoSource.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& PersonAlbumsPhotoSource::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper().text("href").text("text"));
    return mapper;
}

std::optional<PersonAlbumsPhotoSource> PersonAlbumsPhotoSource::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

PersonAlbumsPhotoSource PersonAlbumsPhotoSource::fromMapped(const platform::Json& mapped)
{
    PersonAlbumsPhotoSource record;
    record.href = mapped.at("href").get<std::string>();
    record.text = mapped.at("text").get<std::string>();
    return record;
}

} // namespace hs
