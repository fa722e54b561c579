#pragma once
// How the account screens read a user-centre reply: "ret" counts as success
// when it reads "1" as text (the number 1 or the text "1"), "msg" is the text a
// refusal shows, and "data" counts only as a non-empty list. The account-kind
// flag of the binding commands is here too.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class UserCentreReply {
public:
    static bool succeeded(const platform::Json& reply);
    static std::string message(const platform::Json& reply);
    // "data" when it is a list with at least one entry; nullptr otherwise.
    static const platform::Json* entries(const platform::Json& reply);
    // "0" when the last sign-in used the internet account ("KEY_ISINTERNET" not 0), else "1".
    static std::string accountKindFlag();
};

} // namespace hs
