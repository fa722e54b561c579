/*
 * Reads the signed-in user in two passes: the schema checks and converts the raw reply, then the
 * normalised value is copied field by field into the record. A reply for a single user goes
 * through both passes. The nested classes are covered by the same two passes, through the schema
 * and the copying step of their own type.
 */
#include "clients/community/CommunityUserInfo.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// Built once, on the first call, and shared from then on; C++ lets just one thread run the
// initialiser. Each key read in fromMapped() must be listed here with the matching kind, since the
// copy has no fallback for an absent one.
const JsonMapper& CommunityUserInfo::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("type")
                                                          .text("id")
                                                          .text("profile_url")
                                                          .text("sex")
                                                          .records("clazz", CommunityUserInfoClazz::schema())
                                                          .text("province_add")
                                                          .text("login_name")
                                                          .text("name")
                                                          .text("remote_id")
                                                          .text("nickname")
                                                          .text("tel")
                                                          .text("dn"));
    return mapper;
}

std::optional<CommunityUserInfo> CommunityUserInfo::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    // Must come before the dereference below: a failed mapping holds no value to copy.
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

CommunityUserInfo CommunityUserInfo::fromMapped(const platform::Json& mapped)
{
    CommunityUserInfo record;
    record.type = static_cast<int>(mapped.at("type").get<long long>());
    record.id = mapped.at("id").get<std::string>();
    record.profile_url = mapped.at("profile_url").get<std::string>();
    record.sex = mapped.at("sex").get<std::string>();
    // The elements were already converted by the "clazz" entry of the schema, so they go straight
    // to the copying step. Reply order is kept, and an empty list leaves clazz empty.
    for (const auto& element : mapped.at("clazz"))
        record.clazz.push_back(CommunityUserInfoClazz::fromMapped(element));
    record.province_add = mapped.at("province_add").get<std::string>();
    record.login_name = mapped.at("login_name").get<std::string>();
    record.name = mapped.at("name").get<std::string>();
    record.remote_id = mapped.at("remote_id").get<std::string>();
    record.nickname = mapped.at("nickname").get<std::string>();
    record.tel = mapped.at("tel").get<std::string>();
    record.dn = mapped.at("dn").get<std::string>();
    return record;
}

} // namespace hs
