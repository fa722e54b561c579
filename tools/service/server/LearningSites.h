#pragma once
// The learning side's servers of the stand-in service: the video server's list
// and thumbnails (on the file host, under "/lvs"), the application store's
// lookup (on the file host, "/lookup"), the partner disk's upload of the older
// net disk, and the study-resource commands of the community file host (a
// terminal envelope on "api/res/getreslist" and "terminal.do").
#include "server/CommandServer.h"
#include "server/ServiceContext.h"

#include <optional>

namespace hs::service {

// "/lvs/resource/video/list" (POST) and "/lvs/<folder>/<name>" (the thumbnails); nothing for other paths.
std::optional<ServiceReply> handleVideoServer(ServiceContext& context, const ServiceRequest& request);
// "/lookup?id=<id>": the market's applications for the deployment's store identifier, one for a
// track id, none for anything else.
std::optional<ServiceReply> handleStoreLookup(ServiceContext& context, const ServiceRequest& request);
// "/api/disk.uploaddiskfile": the file into the personal net disk of the partner token's owner.
std::optional<ServiceReply> handleOlderDiskUpload(ServiceContext& context, const ServiceRequest& request);
// Whether a community file host request is a study-resource command.
bool isStudyResCommand(const ServiceRequest& request);
// "getreslist" and "getresinfo".
void addStudyResCommands(CommandServer& server);

} // namespace hs::service
