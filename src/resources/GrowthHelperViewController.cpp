/*
 * Hands the shared base screen this partner's title, draw page code and path, and builds the
 * address that signs the user on.
 */
#include "resources/GrowthHelperViewController.h"

#include "core/ServerConfig.h"

#include "platform/net/URLEncoding.h"

namespace hs {

GrowthHelperViewController::GrowthHelperViewController(std::string openId, std::string token)
    : QuanXiaoTongViewController(kTitle, kDrawPageCode, kSignOnPath, std::move(openId), std::move(token))
{
}

// Both values are escaped, since a raw "&" in either would end it early.
std::string GrowthHelperViewController::signOnAddress(const std::string& openId, const std::string& token)
{
    using platform::URLEncoding;
    // The partner's query has two "&" after the grant type.
    return ServerConfig::url(ServerConfig::kPartnerBaseURL, kSignOnPath)
        + "?grant_type=receive_login&&access_token=" + URLEncoding::escapeComponent(token)
        + "&open_id=" + URLEncoding::escapeComponent(openId);
}

} // namespace hs
