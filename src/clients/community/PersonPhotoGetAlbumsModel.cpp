#include "clients/community/PersonPhotoGetAlbumsModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

const platform::JsonMapper& PersonPhotoGetAlbumsModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const platform::JsonMapper& mapper
        = *new platform::JsonMapper(albumSchema(/*locationRequired=*/true));
    return mapper;
}

std::optional<PersonPhotoGetAlbumsModel> PersonPhotoGetAlbumsModel::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

PersonPhotoGetAlbumsModel PersonPhotoGetAlbumsModel::fromMapped(const platform::Json& mapped)
{
    PersonPhotoGetAlbumsModel record;
    record.readMapped(mapped);
    return record;
}

} // namespace hs
