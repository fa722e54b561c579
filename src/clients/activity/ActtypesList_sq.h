#pragma once
// The type lists ("getworktypes", "getacttypes"); no status.
#include "clients/activity/ActtypesInfo_sq.h"
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class ActtypesList_sq {
public:
    HuoDongValue m_strDesc;
    std::vector<ActtypesInfo_sq> actTypesList;

    static ActtypesList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
