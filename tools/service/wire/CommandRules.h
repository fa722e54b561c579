#pragma once
// The field rules of the service's commands: one table per server (the service
// terminal, the user centre) of the command types it knows, whether a command
// needs a signed-in token inside "extend", and the fields its handler reads. The
// stand-in service refuses a command that lacks one of them; the fake servers of
// the tests record the same lack as a problem, so tests and service cannot drift.
// Adding a command: one row here and one handler in the service.
#include "platform/net/URLEncoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace hs {

enum class ServiceServer { Terminal, UserCentre };

struct CommandRule {
    std::string_view commandType;
    bool needsSession = false; // the token inside "extend" must be a live one
    std::vector<std::string_view> fields; // read by the handler, so required
    // The command stores or changes something: the service charges it against the
    // caller's write rate before it runs.
    bool writes = false;
};

class CommandRules {
public:
    static const std::vector<CommandRule>& table(ServiceServer server);
    // Nothing for a command type the server does not know.
    static const CommandRule* find(ServiceServer server, std::string_view commandType);
    // The rule's fields absent from `fields`, in the rule's order.
    static std::vector<std::string> missingFields(
        const CommandRule& rule, const platform::FormFields& fields);
};

} // namespace hs
