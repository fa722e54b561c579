#pragma once
// The author of a mood comment.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class MoodCommentModelUser {
public:
    int id = 0;
    std::string profile_url;
    std::string name;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<MoodCommentModelUser> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static MoodCommentModelUser fromMapped(const platform::Json& mapped);
};

} // namespace hs
