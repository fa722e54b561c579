/*
 * Reads the chat token from the top level of the reply and the remote id from its nested "user"
 * object.
 */
#include "clients/chat/IMClientToken.h"

#include "platform/foundation/Json.h"

namespace hs {

IMClientToken IMClientToken::fromDict(const platform::Json& reply)
{
    IMClientToken token;
    token.token = platform::jsonText(reply, "token");
    // The key below is "remoteId" with a capital I, unlike the "remoteid" of member records.
    if (const auto* user = platform::jsonFind(reply, "user"))
        token.remoteid = platform::jsonText(*user, "remoteId");
    return token;
}

} // namespace hs
