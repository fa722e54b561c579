/*
 * Reads one resource record: fromDict checks a raw dictionary against the schema and passes the
 * normalised result to fromMapped, which copies it field by field.
 */
#include "clients/resources/LearnResourceItem.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& LearnResourceItem::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper
        = *new JsonMapper(JsonMapper().integer("res_id").text("res_name").text("res_type"));
    return mapper;
}

std::optional<LearnResourceItem> LearnResourceItem::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

LearnResourceItem LearnResourceItem::fromMapped(const platform::Json& mapped)
{
    // Expects the schema's output: there the id is an integer and both texts are present, whereas
    // at() would throw on a raw dictionary lacking a key.
    LearnResourceItem record;
    record.res_id = static_cast<int>(mapped.at("res_id").get<long long>());
    record.res_name = mapped.at("res_name").get<std::string>();
    record.res_type = mapped.at("res_type").get<std::string>();
    return record;
}

} // namespace hs
