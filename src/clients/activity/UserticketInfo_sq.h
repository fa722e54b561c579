#pragma once
// One ticket with its state as a number (the ticket list reads events instead).
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

namespace hs {

class UserticketInfo_sq {
public:
    HuoDongValue m_strEventImg;
    HuoDongValue m_strEventName;
    HuoDongValue m_strEventBill;
    long long m_strEventState = 0;

    static UserticketInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
