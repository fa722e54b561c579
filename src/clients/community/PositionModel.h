#pragma once
// One reported position of a child (the key "longtitude" is spelled as the server
// spells it).
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class PositionModel {
public:
    int child_id = 0;
    std::string child_dn;
    std::string child_name;
    std::string latitude; // optional
    std::string longtitude; // optional
    std::string createDate; // optional
    std::string reportDate; // optional

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<PositionModel> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static PositionModel fromMapped(const platform::Json& mapped);
};

} // namespace hs
