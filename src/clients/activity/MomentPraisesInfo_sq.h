#pragma once
// One praise of a highlight moment.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class MomentPraisesInfo_sq {
public:
    HuoDongValue m_strPraiseName;

    static MomentPraisesInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
