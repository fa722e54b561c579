/*
 * Turns the school object of a reply into a record in two steps: the schema checks and converts
 * the JSON, then the fields are copied out. fromDict runs both steps, while fromMapped runs only
 * the second, for a caller that already holds a mapped value. The keys and types named in the
 * schema and those read in the copy have to change together.
 */
#include "clients/community/CommunityUserInfoSchool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// The first call builds the mapper and later calls return the same one; C++ guards that first
// initialisation against concurrent callers.
const JsonMapper& CommunityUserInfoSchool::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .text("name")
                                                          .text("id")
                                                          .integer("type")
                                                          .text("province_add")
                                                          .text("remote_id")
                                                          .text("city_name"));
    return mapper;
}

std::optional<CommunityUserInfoSchool> CommunityUserInfoSchool::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

CommunityUserInfoSchool CommunityUserInfoSchool::fromMapped(const platform::Json& mapped)
{
    CommunityUserInfoSchool record;
    record.name = mapped.at("name").get<std::string>();
    record.id = mapped.at("id").get<std::string>();
    record.type = static_cast<int>(mapped.at("type").get<long long>());
    record.province_add = mapped.at("province_add").get<std::string>();
    // Text here, while the class record that holds this school keeps its own remote_id as an int.
    record.remote_id = mapped.at("remote_id").get<std::string>();
    record.city_name = mapped.at("city_name").get<std::string>();
    return record;
}

} // namespace hs
