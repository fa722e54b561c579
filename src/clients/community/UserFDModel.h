#pragma once
// The author of a feed item.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class UserFDModel {
public:
    std::string type;
    std::string id;
    std::string sex;
    std::string nickname;
    std::string school;
    std::string profile_url;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<UserFDModel> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static UserFDModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
