/*
 * Reads one application of a store lookup, either from a raw dictionary through fromDict or, as an
 * element of a larger reply that is already mapped, through fromMapped alone.
 */
#include "clients/resources/ItunesItem.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& ItunesItem::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .text("artworkUrl60")
                                                          .text("fileSizeBytes")
                                                          .text("version")
                                                          .text("trackName")
                                                          .text("trackId"));
    return mapper;
}

std::optional<ItunesItem> ItunesItem::fromDict(const platform::Json& dict, std::string* error)
{
    // `error` may be null and is handed on to the mapper as it is.
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

ItunesItem ItunesItem::fromMapped(const platform::Json& mapped)
{
    // at() throws on a missing key and get() on a value that is no string. The schema requires
    // these five keys as text, so neither happens for a dictionary it has normalised.
    ItunesItem item;
    item.artworkUrl60 = mapped.at("artworkUrl60").get<std::string>();
    item.fileSizeBytes = mapped.at("fileSizeBytes").get<std::string>();
    item.version = mapped.at("version").get<std::string>();
    item.trackName = mapped.at("trackName").get<std::string>();
    item.trackId = mapped.at("trackId").get<std::string>();
    return item;
}

} // namespace hs
