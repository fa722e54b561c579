#pragma once
// The school of one class of the signed-in community user.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class CommunityUserInfoSchool {
public:
    std::string name;
    std::string id;
    int type = 0;
    std::string province_add;
    std::string remote_id;
    std::string city_name;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<CommunityUserInfoSchool> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static CommunityUserInfoSchool fromMapped(const platform::Json& mapped);
};

} // namespace hs
