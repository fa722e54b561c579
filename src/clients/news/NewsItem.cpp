/*
 * Reads one topic in two steps: the mapper checks the record against schema(), then fromMapped
 * copies the checked values into the item. fromDict does both for a single record, while
 * NewsTableModel builds schema() into its own and calls fromMapped directly.
 */
#include "clients/news/NewsItem.h"

#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace hs {

const platform::JsonMapper& NewsItem::schema()
{
    using platform::JsonMapper;
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("topic_id")
                                                          .text("topic_title", JsonMapper::Optional)
                                                          .text("topic_desc", JsonMapper::Optional));
    return mapper;
}

std::optional<NewsItem> NewsItem::fromDict(const platform::Json& dict)
{
    auto mapped = schema().map(dict);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

// Expects a record that has been through schema(): the values are fetched without a check, and a
// wrong type would throw.
NewsItem NewsItem::fromMapped(const platform::Json& mapped)
{
    NewsItem item;
    // An id outside the int range is held at its end, so 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    item.topic_id
        = static_cast<int>(std::clamp<long long>(mapped["topic_id"].get<long long>(), INT32_MIN, INT32_MAX));
    item.topic_title = mapped["topic_title"].get<std::string>();
    item.topic_desc = mapped["topic_desc"].get<std::string>();
    return item;
}

} // namespace hs
