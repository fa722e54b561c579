#pragma once
// One video of the video server's list: each field as the reply gives it,
// absent when its key is missing.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace hs {

class VideoInfo {
public:
    std::optional<std::string> title;
    std::optional<std::string> imageUrl; // the thumbnail's path under the server's "/lvs/"
    std::optional<std::string> createdAt;
    std::optional<std::string> videoUrl; // the film's path under "/lvs"
    std::optional<std::string> description;
    std::optional<std::string> froms;

    static VideoInfo fromDict(const platform::Json& dict);
};

} // namespace hs
