/*
 * Turns one reply dictionary into an article entry: the schema normalises it, then fromMapped
 * copies the texts out, a step that code holding an already normalised dictionary can use alone.
 */
#include "clients/news/ZXItem.h"

#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

namespace hs {

const platform::JsonMapper& ZXItem::schema()
{
    using platform::JsonMapper;
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .text("msg_id", JsonMapper::Optional)
                                                          .text("msg_title", JsonMapper::Optional)
                                                          .text("msg_time", JsonMapper::Optional));
    return mapper;
}

std::optional<ZXItem> ZXItem::fromDict(const platform::Json& dict)
{
    auto mapped = schema().map(dict);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

ZXItem ZXItem::fromMapped(const platform::Json& mapped)
{
    // The const operator[] does not check that a key exists, so `mapped` must come out of schema()
    // and not straight from a reply.
    ZXItem item;
    item.msg_id = mapped["msg_id"].get<std::string>();
    item.msg_title = mapped["msg_title"].get<std::string>();
    item.msg_time = mapped["msg_time"].get<std::string>();
    return item;
}

} // namespace hs
