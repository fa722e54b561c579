#pragma once
// The reply of the service sign-in step "login".
#include "core/ParentClazz.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hs {

class OAuthToken_new {
public:
    std::int32_t result = 0;
    std::string desc;
    std::string accessToken; // "access_token"
    std::string refreshToken; // "refresh_token"
    std::string id; // as text
    std::string name;
    std::string type; // as text
    std::string classid; // as text
    std::string clazzname;
    std::vector<ParentClazz> parentClazz;

    static OAuthToken_new fromDict(const platform::Json& dict);
};

} // namespace hs
