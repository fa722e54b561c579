#pragma once
// The reply of the chat sign-in: the chat token and the user's remote id.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMClientToken {
public:
    std::string token;
    std::string remoteid; // empty when the reply's "user" is null

    static IMClientToken fromDict(const platform::Json& reply);
};

} // namespace hs
