#pragma once
// One album of a class on the community platform ("location" optional).
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/classspace/CommunityAlbumRecord.h"

#include <optional>

namespace hs {

class ClassPhotoGetAlbumsModel : public CommunityAlbumRecord {
public:
    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<ClassPhotoGetAlbumsModel> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static ClassPhotoGetAlbumsModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
