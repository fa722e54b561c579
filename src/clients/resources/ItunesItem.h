#pragma once
// One application of the store lookup.
// Read by the JSON-to-object mapper: every field is required; a number arrives
// as its decimal text.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class ItunesItem {
public:
    std::string artworkUrl60; // the icon's address
    std::string fileSizeBytes;
    std::string version;
    std::string trackName;
    std::string trackId; // the store item's id

    static const platform::JsonMapper& schema();
    static std::optional<ItunesItem> fromDict(const platform::Json& dict, std::string* error = nullptr);
    static ItunesItem fromMapped(const platform::Json& mapped);
};

} // namespace hs
