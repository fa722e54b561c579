#pragma once
// One comment embedded in a feed item.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/CommentUserFDModel.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class CommentFDModel {
public:
    std::string comment_id;
    std::string time;
    std::string text;
    CommentUserFDModel user;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<CommentFDModel> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static CommentFDModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
