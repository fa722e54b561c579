#include "clients/community/ClassPhotoGetAlbumsModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

const platform::JsonMapper& ClassPhotoGetAlbumsModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const platform::JsonMapper& mapper
        = *new platform::JsonMapper(albumSchema(/*locationRequired=*/false));
    return mapper;
}

std::optional<ClassPhotoGetAlbumsModel> ClassPhotoGetAlbumsModel::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

ClassPhotoGetAlbumsModel ClassPhotoGetAlbumsModel::fromMapped(const platform::Json& mapped)
{
    ClassPhotoGetAlbumsModel record;
    record.readMapped(mapped);
    return record;
}

} // namespace hs
