#pragma once
// A class of the signed-in user, with its school.
#include "core/SNSchool.h"
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class SNClass {
public:
    long long classId = 0;
    std::string name;
    long long remoteId = 0;
    SNSchool school;

    static SNClass fromDict(const platform::Json& dict);
};

} // namespace hs
