/*
 * Maps a detail reply whose "obj" is a single nested record, checked by ResourceObj's own schema
 * as part of this one. One call to map therefore covers both levels, and fromMapped then only
 * copies.
 */
#include "clients/resources/ResourceDetailModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& ResourceDetailModel::schema()
{
    static const JsonMapper mapper
        = JsonMapper().integer("result").text("desc").record("obj", ResourceObj::schema());
    return mapper;
}

std::optional<ResourceDetailModel> ResourceDetailModel::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

// Needs a value that schema() has produced, since at() throws on a missing key; the nested object
// is passed on already normalised, so it is not mapped twice.
ResourceDetailModel ResourceDetailModel::fromMapped(const platform::Json& mapped)
{
    ResourceDetailModel record;
    record.result = static_cast<int>(mapped.at("result").get<long long>());
    record.desc = mapped.at("desc").get<std::string>();
    record.obj = ResourceObj::fromMapped(mapped.at("obj"));
    return record;
}

} // namespace hs
