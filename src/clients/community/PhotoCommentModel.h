#pragma once
// One comment on a photo; its author is read as a full community user.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/CommunityUserInfo.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class PhotoCommentModel {
public:
    int comment_id = 0;
    std::string time;
    CommunityUserInfo user;
    std::string text;
    std::string source;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<PhotoCommentModel> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static PhotoCommentModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
