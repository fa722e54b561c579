#pragma once
// One activity or work type.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class ActtypesInfo_sq {
public:
    std::string m_strTypeId;
    HuoDongValue m_strTypeName;

    static ActtypesInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
