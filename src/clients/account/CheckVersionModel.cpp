/*
 * Reads the version reply through a fixed schema and compares its code with the running client's.
 * The mapper settles presence and type first, so the reads after it need no checks of their own.
 */
#include "clients/account/CheckVersionModel.h"

#include "core/ServerConfig.h"
#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

namespace hs {

std::optional<CheckVersionModel> CheckVersionModel::fromDict(const platform::Json& dict)
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const platform::JsonMapper& schema = *new platform::JsonMapper(platform::JsonMapper()
                                                                              .text("result")
                                                                              .text("version")
                                                                              .text("url")
                                                                              .integer("versionCode")
                                                                              .boolean("forceUpdate"));
    auto mapped = schema.map(dict);
    if (!mapped)
        return std::nullopt;
    CheckVersionModel model;
    model.result = (*mapped)["result"].get<std::string>();
    model.version = (*mapped)["version"].get<std::string>();
    model.url = (*mapped)["url"].get<std::string>();
    const long long code = (*mapped)["versionCode"].get<long long>();
    // A negative code becomes 0; cast directly, -1 would wrap to the largest unsigned value and
    // look newer than every client.
    model.versionCode = code < 0 ? 0 : static_cast<std::uint64_t>(code);
    model.forceUpdate = (*mapped)["forceUpdate"].get<bool>();
    return model;
}

bool CheckVersionModel::isNewerThanRunningClient() const
{
    const long long running
        = platform::jsonInt(platform::Json(ServerConfig::entry(ServerConfig::kClientVersionCode)));
    // The sign is tested before the cast for the same reason: a negative configured code counts as
    // outdated. With 11 running, 12 is newer and 11 is not.
    return running < 0 || versionCode > static_cast<std::uint64_t>(running);
}

} // namespace hs
