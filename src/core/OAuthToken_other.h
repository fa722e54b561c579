#pragma once
// A sign-in token reply of an older format.
#include "platform/foundation/Json.h"

#include <cstdint>
#include <string>

namespace hs {

class OAuthToken_other {
public:
    std::int32_t result = 0;
    std::string desc;
    std::string accessToken; // "access_token"
    std::string refreshToken; // "refresh_token"

    static OAuthToken_other fromDict(const platform::Json& dict);
};

} // namespace hs
