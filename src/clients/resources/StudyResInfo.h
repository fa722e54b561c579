#pragma once
// One resource of the service terminal's resource list ("reslist"): each field
// as the reply gives it, absent when its key is missing.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace hs {

class StudyResInfo {
public:
    std::optional<std::string> res_id;
    std::optional<std::string> res_name;
    std::optional<std::string> res_type;

    static StudyResInfo fromDict(const platform::Json& dict);
};

} // namespace hs
