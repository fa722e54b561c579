#pragma once
// One item of a friend feed or a class feed. An item with a non-empty href is a
// photo, any other a mood whose comments live under source_id.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/AttachmentFDModel.h"
#include "clients/community/CommentsFDModel.h"
#include "clients/community/UserFDModel.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class JsonMapper;
}

namespace hs {

class FDModel {
public:
    int feed_type = 0;
    std::string href;
    std::string source_id;
    std::string post_id;
    std::string title;
    std::vector<AttachmentFDModel> attachment; // optional
    std::string prefix;
    std::string message;
    UserFDModel user;
    std::string update_time;
    CommentsFDModel comments;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<FDModel> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static FDModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
