#pragma once
// The token reply of the community sign-in. Only the access token is used: the
// platform has no refresh grant here and nothing checks the lifetime. Missing or
// null keys leave fields empty; the record never fails.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class CommunityModel {
public:
    std::string accessToken; // "access_token"
    std::string refreshToken; // "refresh_token"
    std::string scope; // "scope"
    double expiresIn = 0; // "expires_in", seconds; a number or a numeric text

    static CommunityModel modelObjectWithDictionary(const platform::Json& dict);
    static CommunityModel fromDict(const platform::Json& dict) { return modelObjectWithDictionary(dict); }
    // The four fields under their reply keys, "expires_in" as a number; this is
    // also the archived form, which modelObjectWithDictionary() reads back.
    platform::Json dictionaryRepresentation() const;
    std::string description() const;
};

} // namespace hs
