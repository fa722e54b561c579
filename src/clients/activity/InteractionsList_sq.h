#pragma once
// The messages of a room ("getinteractions"); no status.
#include "clients/activity/HuoDongValue.h"
#include "clients/activity/InteractionsInfo.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class InteractionsList_sq {
public:
    HuoDongValue m_strDesc;
    std::vector<InteractionsInfo> list;

    static InteractionsList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
