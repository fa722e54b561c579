#pragma once
// One personal album on the community platform ("location" required; a
// "description" is accepted and not kept).
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class PersonPhotoGetAlbumsModel {
public:
    int aid = 0;
    std::string uid;
    std::string name;
    std::string url; // optional
    std::string create_time;
    std::string upload_time;
    std::string location;
    int size = 0;
    int comment_count = 0;
    int remote_id = 0;
    std::string ownername;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<PersonPhotoGetAlbumsModel> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static PersonPhotoGetAlbumsModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
