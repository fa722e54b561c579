/*
 * Copies the result code, description and two tokens of a reply into a plain record; the code is
 * narrowed to 32 bits.
 */
#include "core/OAuthToken_other.h"

namespace hs {

OAuthToken_other OAuthToken_other::fromDict(const platform::Json& dict)
{
    OAuthToken_other t;
    t.result = static_cast<std::int32_t>(platform::jsonInt(dict, "result"));
    t.desc = platform::jsonText(dict, "desc");
    t.accessToken = platform::jsonText(dict, "access_token");
    t.refreshToken = platform::jsonText(dict, "refresh_token");
    return t;
}

} // namespace hs
