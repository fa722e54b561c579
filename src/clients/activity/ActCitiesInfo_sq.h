#pragma once
// One city of the activity cities.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class ActCitiesInfo_sq {
public:
    std::string m_strCityId;
    HuoDongValue m_strCityName;

    static ActCitiesInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
