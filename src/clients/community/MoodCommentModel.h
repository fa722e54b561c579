#pragma once
// One comment of a mood.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/MoodCommentModelUser.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class MoodCommentModel {
public:
    int comment_id = 0;
    std::string text;
    std::string time;
    MoodCommentModelUser user;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<MoodCommentModel> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static MoodCommentModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
