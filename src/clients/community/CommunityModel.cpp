/*
 * Turns the sign-in's token reply into a record and back to JSON, both ways under the same four
 * keys. Reading is lenient: whatever is absent keeps its default.
 */
#include "clients/community/CommunityModel.h"

#include "platform/foundation/Json.h"

namespace hs {

namespace {

// A null is caught before the conversion, so {"scope": null} gives "" just as a missing key does.
std::string communityModelText(const platform::Json& dict, const char* key)
{
    const platform::Json* value = platform::jsonFind(dict, key);
    return value && !value->is_null() ? platform::jsonText(*value) : std::string();
}

} // namespace

CommunityModel CommunityModel::modelObjectWithDictionary(const platform::Json& dict)
{
    CommunityModel model;
    // A reply that is no object yields the default record, so callers tell a missing token by an
    // empty accessToken, not by an error.
    if (!dict.is_object())
        return model;
    model.accessToken = communityModelText(dict, "access_token");
    model.refreshToken = communityModelText(dict, "refresh_token");
    model.scope = communityModelText(dict, "scope");
    model.expiresIn = platform::jsonDouble(dict, "expires_in");
    return model;
}

platform::Json CommunityModel::dictionaryRepresentation() const
{
    return {{"access_token", accessToken}, {"refresh_token", refreshToken}, {"scope", scope},
        {"expires_in", expiresIn}};
}

std::string CommunityModel::description() const
{
    // The lifetime and scope only: the tokens stay out of log lines.
    return "{expires_in = " + platform::describe(platform::Json(expiresIn)) + "; scope = " + scope + "}";
}

} // namespace hs
