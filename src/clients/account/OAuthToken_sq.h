#pragma once
// The partner community service's token reply. Values are kept as texts of what came.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class OAuthToken_sq {
public:
    std::string access_token;
    std::string refresh_token;
    std::string expires_in;
    std::string last_gettoken; // the reply's "scope"

    static OAuthToken_sq fromDict(const platform::Json& dict);
};

} // namespace hs
