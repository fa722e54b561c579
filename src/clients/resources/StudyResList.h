#pragma once
// The reply of the terminal command "getreslist": its result, description and
// one StudyResInfo per element of "reslist" (empty, never absent, without it).
#include "clients/resources/StudyResInfo.h"

#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class StudyResList {
public:
    std::optional<std::string> result;
    std::optional<std::string> desc;
    std::vector<StudyResInfo> list;

    static StudyResList fromDict(const platform::Json& dict);
};

} // namespace hs
