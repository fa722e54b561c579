#pragma once
// The command servers of the service (terminal and user centre): every command is
// checked the same way before its handler runs: the envelope (refused when
// "extend" does not decipher to a token and the time now), the command's row in
// the field rules (unknown commands and missing fields refused), and for rows
// that need it a live token inside "extend". Refusals are replies with the
// server's failure code and a message, as the clients read them.
#include "server/ServiceContext.h"
#include "wire/CommandRules.h"
#include "wire/EnvelopeReader.h"

#include <functional>
#include <map>

namespace hs::service {

struct CommandCall {
    const ServiceRequest& request;
    const Envelope& envelope;
    std::optional<long long> subject; // the token's owner, for rows that need a session
    std::string tokenKind; // "terminal" or "ucenter": which token signed the call
    std::string field(const std::string& name) const { return request.field(name); }
};

class CommandServer {
public:
    using Handler = std::function<platform::Json(ServiceContext&, const CommandCall&)>;

    CommandServer(hs::ServiceServer kind, ServiceContext& context);
    void on(const std::string& commandType, Handler handler);
    ServiceReply handle(const ServiceRequest& request);
    // {"result": 0, "desc": message} or {"ret": 0, "msg": message}.
    platform::Json failure(const std::string& message) const;

private:
    hs::ServiceServer kind_;
    ServiceContext& context_;
    std::map<std::string, Handler> handlers_;
};

// The handlers of each server, one per row of its field rules.
void addTerminalCommands(CommandServer& server);
// The activity commands of the terminal (ActivityCommands.cpp).
void addActivityCommands(CommandServer& server);
// Score batches, favourites, likes, help and contact groups (FamilySchoolCommands.cpp).
void addFamilySchoolCommands(CommandServer& server);
void addUserCentreCommands(CommandServer& server);

} // namespace hs::service
