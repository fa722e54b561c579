#include "community/CommunityClient.h"

namespace hs {

CommunityClient& CommunityClient::sharedClient()
{
    static CommunityClient client;
    return client;
}

std::optional<std::string> CommunityClient::access_token() const
{
    std::lock_guard lock(mutex_);
    return accessToken_;
}

void CommunityClient::setAccess_token(std::optional<std::string> token)
{
    std::lock_guard lock(mutex_);
    accessToken_ = std::move(token);
}

} // namespace hs
