/*
 * Copies a decoded token reply field by field into a plain record of texts; judging missing or odd
 * values is left to the caller.
 */
#include "clients/account/OAuthToken_sq.h"

#include "platform/foundation/Json.h"

namespace hs {

OAuthToken_sq OAuthToken_sq::fromDict(const platform::Json& dict)
{
    OAuthToken_sq token;
    token.access_token = platform::jsonText(dict, "access_token");
    token.refresh_token = platform::jsonText(dict, "refresh_token");
    token.expires_in = platform::jsonText(dict, "expires_in");
    token.last_gettoken = platform::jsonText(dict, "scope");
    return token;
}

} // namespace hs
