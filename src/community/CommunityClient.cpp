/*
 * Gives access to one shared client, made on first use, whose token calls pass through to
 * CommunityAccessToken instead of keeping a copy here.
 */
#include "community/CommunityClient.h"

#include "core/CommunityAccessToken.h"

namespace hs {

CommunityClient& CommunityClient::sharedClient()
{
    static CommunityClient client;
    return client;
}

std::optional<std::string> CommunityClient::access_token() const
{
    return CommunityAccessToken::get();
}

void CommunityClient::setAccess_token(std::optional<std::string> token)
{
    CommunityAccessToken::set(std::move(token));
}

} // namespace hs
