#pragma once
// The reply of the resource detail; obj is handed on only when result is 1.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"
#include "clients/resources/ResourceObj.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class ResourceDetailModel {
public:
    int result = 0;
    std::string desc;
    ResourceObj obj;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<ResourceDetailModel> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static ResourceDetailModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
