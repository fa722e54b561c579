#pragma once
// One message of an interaction room (its kind under "Type").
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class InteractionsInfo {
public:
    HuoDongValue m_strcontent;
    HuoDongValue m_strTime;
    HuoDongValue m_strType;

    static InteractionsInfo fromDict(const platform::Json& dict);
};

} // namespace hs
