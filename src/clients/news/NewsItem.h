#pragma once
// One topic of the news server's topic list: "topic_id" required, the rest optional.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class NewsItem {
public:
    int topic_id = 0;
    std::string topic_title;
    std::string topic_desc;

    static const platform::JsonMapper& schema();
    static std::optional<NewsItem> fromDict(const platform::Json& dict);
    static NewsItem fromMapped(const platform::Json& mapped);
};

} // namespace hs
