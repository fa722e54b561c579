#pragma once
// One resource of a resource list.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class LearnResourceItem {
public:
    int res_id = 0;
    std::string res_name;
    std::string res_type;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<LearnResourceItem> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static LearnResourceItem fromMapped(const platform::Json& mapped);
};

} // namespace hs
