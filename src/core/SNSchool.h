#pragma once
// The school of a class of the signed-in user.
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class SNSchool {
public:
    long long schoolId = 0;
    std::string name;
    long long remoteId = 0;
    std::string cityName;

    static SNSchool fromDict(const platform::Json& dict);
};

} // namespace hs
