#pragma once
// Where a photo came from, in the stricter reading of a photo: both fields required.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class PersonAlbumsPhotoSource {
public:
    std::string href;
    std::string text;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<PersonAlbumsPhotoSource> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static PersonAlbumsPhotoSource fromMapped(const platform::Json& mapped);
};

} // namespace hs
