#pragma once
// One picture of a feed item.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class AttachmentFDModel {
public:
    int media_id = 0;
    std::string href; // optional
    std::string pic_detail;
    std::string owner_id;
    std::string scr;
    std::string media_type;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<AttachmentFDModel> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static AttachmentFDModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
