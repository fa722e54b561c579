#pragma once
// The community platform's signed calls and the positions server. Every call of
// the signing table (core/CommunitySigning.h) is checked against its own signing
// text, recomputed from what arrived (the user id of the token and the client
// secret fill what a text signs without sending); a wrong one gets the JSON error
// object {"error": "invalid_signature"}, an unknown or expired token
// {"error": "invalid_token"}.
#include "server/ServiceContext.h"

#include <optional>

namespace hs::service {

// A reply for the signed "/api/..." calls of the community site; nothing for
// other paths (files, avatars, the sign-in's user step).
std::optional<ServiceReply> handleCommunityCall(ServiceContext& context, const ServiceRequest& request);
// "/api/getpositions" and "/api/getchildpositions": "sig" is the DES of the
// request text under the positions key. Nothing for other paths.
std::optional<ServiceReply> handlePositions(ServiceContext& context, const ServiceRequest& request);
// The full community user record of a user row (PlatformSites.cpp).
platform::Json communityUserRecord(ServiceContext& context, const Row& user);
// A child's number as the positions server knows it.
std::string childNumber(long long childId);

} // namespace hs::service
