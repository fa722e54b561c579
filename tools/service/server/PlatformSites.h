#pragma once
// The OAuth and signed-call servers: the community platform (grant on its file
// host, signed calls on its base), the chat service's OAuth server with its photo
// store, and the partner community service. A wrong "sig" or client credential is
// answered with a JSON error object, as these servers answer.
#include "server/ServiceContext.h"

namespace hs::service {

ServiceReply handleCommunity(ServiceContext& context, const ServiceRequest& request);
ServiceReply handleCommunityFiles(ServiceContext& context, const ServiceRequest& request);
ServiceReply handleChatOAuth(ServiceContext& context, const ServiceRequest& request);
ServiceReply handlePartnerOAuth(ServiceContext& context, const ServiceRequest& request);
ServiceReply handlePartner(ServiceContext& context, const ServiceRequest& request);
// A person's picture at any of the paths the client asks one at; nullopt for
// another path.
std::optional<ServiceReply> serveAvatar(ServiceContext& context, const ServiceRequest& request);

} // namespace hs::service
