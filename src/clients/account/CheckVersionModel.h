#pragma once
// The reply of the version check ("uploadversion"), read by the mapper: a reply
// that lacks one of the five fields is no record.
#include "platform/foundation/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hs {

class CheckVersionModel {
public:
    std::string result;
    std::string version;
    std::string url; // where the newest client is obtained
    std::uint64_t versionCode = 0;
    bool forceUpdate = false; // the running client must not be used any more

    static std::optional<CheckVersionModel> fromDict(const platform::Json& dict);

    // The callers' rule: an update is offered when versionCode is greater than
    // kClientVersionCode read as a decimal integer.
    bool isNewerThanRunningClient() const;
};

} // namespace hs
