#pragma once
// The chat OAuth server's token reply. Values are kept as texts of what came.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMOAuthToken {
public:
    std::string access_token;
    std::string refresh_token;
    std::string expires_in;
    std::string last_gettoken; // the reply's "scope"

    static IMOAuthToken fromDict(const platform::Json& dict);
};

} // namespace hs
