#pragma once
// The comment block of a feed item.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/CommentFDModel.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class JsonMapper;
}

namespace hs {

class CommentsFDModel {
public:
    int count = 0;
    std::vector<CommentFDModel> comment;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<CommentsFDModel> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static CommentsFDModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
