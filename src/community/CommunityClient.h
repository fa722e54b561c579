#pragma once
// The client of the community platform. For now it holds the access token that
// the community sign-in stores (kept in core, where the session readers find
// it); the platform's calls join it later.
#include "community/CommunityUserInfo.h"

#include <optional>
#include <string>

namespace hs {

class CommunityClient {
public:
    static CommunityClient& sharedClient();

    // Nothing until the community sign-in has succeeded.
    std::optional<std::string> access_token() const;
    void setAccess_token(std::optional<std::string> token);
    // The signed-in community user; nothing until the community sign-in stored it.
    const std::optional<CommunityUserInfo>& userInfo() const { return userInfo_; }
    void setUserInfo(std::optional<CommunityUserInfo> info) { userInfo_ = std::move(info); }

    CommunityClient(const CommunityClient&) = delete;
    CommunityClient& operator=(const CommunityClient&) = delete;

private:
    CommunityClient() = default;

    std::optional<CommunityUserInfo> userInfo_;
};

} // namespace hs
