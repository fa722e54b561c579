#pragma once
// One article entry of a news topic's page (the mapper's record: every field
// optional, a value that is no text read as its text or left empty).
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class ZXItem {
public:
    std::string msg_id;
    std::string msg_title;
    std::string msg_time; // shown as it comes

    static const platform::JsonMapper& schema();
    static std::optional<ZXItem> fromDict(const platform::Json& dict);
    // From a dictionary the schema has already normalised.
    static ZXItem fromMapped(const platform::Json& mapped);
};

} // namespace hs
