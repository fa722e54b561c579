#pragma once
// Where a photo came from; no screen reads it.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class ClassAlbumsPhotoSource {
public:
    std::string href; // optional
    std::string text; // optional

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<ClassAlbumsPhotoSource> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static ClassAlbumsPhotoSource fromMapped(const platform::Json& mapped);
};

} // namespace hs
