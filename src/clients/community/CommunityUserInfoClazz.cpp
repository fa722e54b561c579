/*
 * Reads one class of the signed-in user, together with the school nested in it. A check against
 * the schema comes first, then a plain copy of the normalised value into the record. The user
 * record embeds this schema in its own and calls the copying step directly, so a class inside a
 * user reply does not pass through fromDict().
 */
#include "clients/community/CommunityUserInfoClazz.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// Building this mapper first builds the school's, just as the user's mapper first builds this one.
// The chain must stay one-way: a nested schema that called back here would re-enter a static still
// being initialised, which is undefined.
const JsonMapper& CommunityUserInfoClazz::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .text("id")
                                                          .record("school", CommunityUserInfoSchool::schema())
                                                          .text("css_style")
                                                          .integer("type")
                                                          .integer("available_space")
                                                          .text("province_add")
                                                          .text("grade_name")
                                                          .integer("template_id")
                                                          .integer("qln_flag")
                                                          .integer("display_order")
                                                          .text("create_at")
                                                          .text("name")
                                                          .integer("remote_id"));
    return mapper;
}

std::optional<CommunityUserInfoClazz> CommunityUserInfoClazz::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    // Stops a class read on its own before any field is copied, so no half-filled record gets out.
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

CommunityUserInfoClazz CommunityUserInfoClazz::fromMapped(const platform::Json& mapped)
{
    CommunityUserInfoClazz record;
    record.id = mapped.at("id").get<std::string>();
    // The school is already normalised by the "school" entry of the schema, so it is copied
    // without a second mapping.
    record.school = CommunityUserInfoSchool::fromMapped(mapped.at("school"));
    record.css_style = mapped.at("css_style").get<std::string>();
    record.type = static_cast<int>(mapped.at("type").get<long long>());
    record.available_space = static_cast<int>(mapped.at("available_space").get<long long>());
    record.province_add = mapped.at("province_add").get<std::string>();
    record.grade_name = mapped.at("grade_name").get<std::string>();
    record.template_id = static_cast<int>(mapped.at("template_id").get<long long>());
    record.qln_flag = static_cast<int>(mapped.at("qln_flag").get<long long>());
    record.display_order = static_cast<int>(mapped.at("display_order").get<long long>());
    record.create_at = mapped.at("create_at").get<std::string>();
    record.name = mapped.at("name").get<std::string>();
    // An integer here, while the user record keeps its own "remote_id" as text; the kind in the
    // schema and the type read here must change together.
    record.remote_id = static_cast<int>(mapped.at("remote_id").get<long long>());
    return record;
}

} // namespace hs
