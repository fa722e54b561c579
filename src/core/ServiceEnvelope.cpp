/*
 * Builds what travels with each command. extendFor enciphers the token first; the terminal,
 * user-centre and multipart builders then join its result to the command's own parameters. A
 * cipher failure passes up through them as nullopt, so callers must test the result before
 * sending. No state is kept here between calls.
 */
#include "core/ServiceEnvelope.h"

#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"

namespace hs {

std::optional<std::string> ServiceEnvelope::extendFor(const std::optional<std::string>& token)
{
    // An absent token goes in as the text "(null)", as the servers expect: it tells
    // "this user has no session" apart from the "" of commands that need none.
    return QLNEncrypt::extendDES(token ? std::string_view(*token) : std::string_view(kAbsentToken));
}

std::optional<platform::FormFields> ServiceEnvelope::terminalFields(
    const std::string& commandType, platform::FormFields parameters, const std::optional<std::string>& token)
{
    std::optional<std::string> extend = extendFor(token);
    if (!extend)
        return std::nullopt;
    // Written after the caller's parameters, so these three win over fields of the same name.
    parameters["commandtype"] = commandType;
    parameters["origin"] = ServerConfig::entry(ServerConfig::kRequestOrigin);
    parameters["extend"] = *extend;
    return parameters;
}

std::optional<platform::FormFields> ServiceEnvelope::userCenterFields(const std::string& commandType,
    platform::FormFields parameters, const std::optional<std::string>& token, bool sendToken)
{
    auto fields = terminalFields(commandType, std::move(parameters), token);
    // An absent token goes out here as an empty "token", while "extend" still holds the enciphered
    // kAbsentToken.
    if (fields && sendToken)
        (*fields)["token"] = token.value_or("");
    return fields;
}

std::optional<std::string> ServiceEnvelope::multipartPath(const std::string& commandType,
    const platform::QueryItems& parameters, const std::optional<std::string>& token)
{
    std::optional<std::string> extend = extendFor(token);
    if (!extend)
        return std::nullopt;
    platform::QueryItems items;
    items.reserve(parameters.size() + 3);
    items.emplace_back("commandtype", commandType);
    // Copied as a sequence, so the caller's order and repeated names survive; the 3 reserved above
    // are commandtype, origin and extend.
    items.insert(items.end(), parameters.begin(), parameters.end());
    items.emplace_back("origin", ServerConfig::entry(ServerConfig::kRequestOrigin));
    items.emplace_back("extend", *extend);
    return ServerConfig::entry(ServerConfig::kTerminalPath) + "?" + platform::URLEncoding::queryString(items);
}

std::optional<std::string> ServiceEnvelope::storedServiceToken()
{
    return LoginerUtil::accessToken();
}

} // namespace hs
